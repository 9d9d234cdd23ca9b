#include "platform/physics/physics_components.h"

#include "platform/core/component_types.h"
#include "platform/core/engine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

void Rigidbody2D::addForce(glm::vec2 force, ForceMode2D mode) { engine().physics().addForce(*this, force, mode); }
void Rigidbody2D::freshTouches() { engine().physics().freshTouches(*this); }

glm::vec2 CircleCollider2D::worldCenter() const { return glm::vec2(sceneNode().transformPoint({offset, 0.0f})); }
float CircleCollider2D::worldRadius() const {
    glm::vec3 s = sceneNode().lossyScale();
    return radius * std::max(std::abs(s.x), std::abs(s.y));
}

glm::vec2 BoxCollider2D::worldCenter() const { return glm::vec2(sceneNode().transformPoint({offset, 0.0f})); }
glm::vec2 BoxCollider2D::worldSize() const {
    glm::vec3 s = sceneNode().lossyScale();
    return {size.x * std::abs(s.x), size.y * std::abs(s.y)};
}

std::vector<glm::vec2> EdgeCollider2D::worldPoints() const {
    std::vector<glm::vec2> out;
    out.reserve(points.size());
    for (const glm::vec2& p : points) out.emplace_back(sceneNode().transformPoint({p + offset, 0.0f}));
    return out;
}

// --- the types scene files name ----------------------------------------------------------------------------

namespace {
BodyType bodyTypeOf(const std::string& s) {
    if (s == "Dynamic") return BodyType::Dynamic;
    if (s == "Kinematic") return BodyType::Kinematic;
    if (s == "Static") return BodyType::Static;
    throw AssetFormatError("unknown body type \"" + s + "\"");
}

void readCollider(const ComponentReader& r, Collider2D& c) {
    r.read("offset", c.offset);
    r.read("isTrigger", c.isTrigger);
    r.read("enabled", c.enabled);
    r.read("density", c.density);
    r.read("friction", c.friction);
    r.read("bounciness", c.bounciness);
}
} // namespace

void registerPhysicsComponents(ComponentTypes& types) {
    types.add(Rigidbody2D::kTypeName, [](const ComponentReader& r) {
        auto& b = r.obtain<Rigidbody2D>();
        if (const Json* t = r.value("bodyType")) b.bodyType = bodyTypeOf(t->get<std::string>());
        r.read("mass", b.mass);
        r.read("velocity", b.velocity);
        r.read("angularVelocity", b.angularVelocity);
        r.read("gravityScale", b.gravityScale);
        r.read("drag", b.drag);
        r.read("angularDrag", b.angularDrag);
        r.read("freezeRotation", b.freezeRotation);
        r.read("simulated", b.simulated);
    });
    types.add(CircleCollider2D::kTypeName, [](const ComponentReader& r) {
        auto& c = r.node().add<CircleCollider2D>();
        r.read("radius", c.radius);
        readCollider(r, c);
    });
    types.add(BoxCollider2D::kTypeName, [](const ComponentReader& r) {
        auto& c = r.node().add<BoxCollider2D>();
        r.read("size", c.size);
        readCollider(r, c);
    });
    types.add(EdgeCollider2D::kTypeName, [](const ComponentReader& r) {
        auto& c = r.node().add<EdgeCollider2D>();
        r.read("points", c.points);
        readCollider(r, c);
    });
}

} // namespace engine
