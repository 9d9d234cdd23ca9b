/*
 * Gives the 2D physics components their world-space geometry, and teaches the scene loader to read
 * them and to refuse bad values. For each component type a reader copies fields from the file into
 * the component, and a separate check judges the built component. Checks look at the values as
 * written and then at what the node's transform makes of them, through the same world accessors
 * defined here. Nothing is clamped: the first bad value throws an AssetFormatError naming the
 * type, the field or quantity, its value and the rule it broke.
 */
#include "platform/physics/physics_components.h"

#include "platform/core/component_types.h"
#include "platform/core/engine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {

// The component passes itself because Box2DPhysics keys its bodies and pending forces by the
// component's address.
void Rigidbody2D::addForce(glm::vec2 force, ForceMode2D mode) {
    engine().physics().addForce(*this, force, mode);
}
void Rigidbody2D::freshTouches() {
    engine().physics().freshTouches(*this);
}

glm::vec2 CircleCollider2D::worldCenter() const {
    return glm::vec2(sceneNode().transformPoint({offset, 0.0f}));
}
// A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 under scale (2,
// -3) gives 1.5. The absolute values keep a mirrored node from yielding a negative radius.
float CircleCollider2D::worldRadius() const {
    glm::vec3 s = sceneNode().lossyScale();
    return radius * std::max(std::abs(s.x), std::abs(s.y));
}

glm::vec2 BoxCollider2D::worldCenter() const {
    return glm::vec2(sceneNode().transformPoint({offset, 0.0f}));
}
// Full extents along the box's own axes, with the node's rotation left out. Size (1, 2) under
// scale (-2, 0.5) gives (2, 1).
glm::vec2 BoxCollider2D::worldSize() const {
    glm::vec3 s = sceneNode().lossyScale();
    return {size.x * std::abs(s.x), size.y * std::abs(s.y)};
}

// The offset is added in the node's space, before the transform, so it turns and scales with the
// node. Order is kept, since neighbouring points form the segments; no points give an empty
// result.
std::vector<glm::vec2> EdgeCollider2D::worldPoints() const {
    std::vector<glm::vec2> out;
    out.reserve(points.size());
    for (const glm::vec2& p : points)
        out.emplace_back(sceneNode().transformPoint({p + offset, 0.0f}));
    return out;
}

// --- the types scene files name ----------------------------------------------------------------------------

namespace {
// The match is exact and case-sensitive: "dynamic" throws rather than falling back to a default.
BodyType bodyTypeOf(const std::string& s) {
    if (s == "Dynamic")
        return BodyType::Dynamic;
    if (s == "Kinematic")
        return BodyType::Kinematic;
    if (s == "Static")
        return BodyType::Static;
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

namespace {
// --- checks of a built file: values Box2D cannot take are refused with the value named ------------

std::string number(float v) {
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v > 0 ? "inf" : "-inf";
    // The shortest form that reads back as the same float: 1e+30, not 1.00000002e+30.
    char buf[32];
    // Nine significant digits are enough to restore any float, so the loop always ends with a
    // faithful text. 0.1f already reads back at six digits; one third needs eight, 0.33333334.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v)
            break;
    }
    return buf;
}
std::string vector(glm::vec2 v) {
    return "[" + number(v.x) + ", " + number(v.y) + "]";
}
std::string vector(glm::vec3 v) {
    return "[" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + "]";
}

// Builds messages such as: "mass" is -1; it must be a finite number, 0 or more. Since it never
// returns, code after a failed check can rely on the value.
[[noreturn]] void refuse(const char* type, const std::string& what, const std::string& value,
                         const std::string& rule) {
    throw AssetFormatError(std::string(type) + ": " + what + " is " + value + "; it " + rule);
}
std::string field(const char* name) {
    return std::string("\"") + name + "\"";
}
// Both rules are built from the constant that within() and length() test against, so the message
// can't drift from the limit. They call number(), so they must stay below it.
const std::string kWithin = "must lie within " + number(kPhysicsExtent) + " units of the origin";
const std::string kLength = "must be from 0 to " + number(kPhysicsExtent);

bool finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool within(glm::vec2 v) {
    return finite(v) && std::abs(v.x) <= kPhysicsExtent && std::abs(v.y) <= kPhysicsExtent;
}
// Both bounds are inclusive. NaN fails every comparison and is refused without a test of its own.
bool length(float v) {
    return v >= 0.0f && v <= kPhysicsExtent;
}

void needFinite(const char* type, const char* name, float v) {
    if (!std::isfinite(v))
        refuse(type, field(name), number(v), "must be a finite number");
}
void needFinite(const char* type, const char* name, glm::vec2 v) {
    if (!finite(v))
        refuse(type, field(name), vector(v), "must hold finite numbers");
}
void needNotNegative(const char* type, const char* name, float v) {
    // Written as !(v >= 0) so that NaN is caught too, which v < 0 would let through; isfinite then
    // stops positive infinity. Zero passes.
    if (!(v >= 0.0f) || !std::isfinite(v))
        refuse(type, field(name), number(v), "must be a finite number, 0 or more");
}
// A place or a size, as the file gives it or as the node puts it in the world.
void needPlace(const char* type, const std::string& what, glm::vec2 v) {
    // `what` is printed as it stands, so callers quote field names with field() and pass plain
    // phrases for derived values.
    if (!within(v))
        refuse(type, what, vector(v), kWithin);
}
void needLength(const char* type, const std::string& what, float v) {
    if (!length(v))
        refuse(type, what, number(v), kLength);
}

// Run before the world-space checks of each shape, so a bad offset is reported as the field in the
// file and not as a puzzling world centre.
void checkCollider(const char* type, const Collider2D& c) {
    needPlace(type, field("offset"), c.offset);
    needNotNegative(type, "density", c.density);
    needNotNegative(type, "friction", c.friction);
    needNotNegative(type, "bounciness", c.bounciness);
}

void checkRigidbody(const Component& comp) {
    // The cast is unchecked: it holds only while each check is registered under the kTypeName of
    // the type it casts to.
    const auto& b = static_cast<const Rigidbody2D&>(comp);
    const char* t = Rigidbody2D::kTypeName;
    needNotNegative(t, "mass", b.mass);
    needNotNegative(t, "drag", b.drag);
    needNotNegative(t, "angularDrag", b.angularDrag);
    needFinite(t, "gravityScale", b.gravityScale);
    needFinite(t, "velocity", b.velocity);
    needFinite(t, "angularVelocity", b.angularVelocity);
    const SceneNode& n = comp.sceneNode();
    if (!finite(n.localPosition()))
        refuse(t, "its node's position", vector(n.localPosition()), "must hold finite numbers");
    // Tested after the local position, so a non-finite number on the node itself is named first. A
    // finite local position can still land out of range through its parents.
    needPlace(t, "its world position", glm::vec2(n.position()));
    if (!finite(n.lossyScale()))
        refuse(t, "its world scale", vector(n.lossyScale()), "must hold finite numbers");
    // Box2D moves the body; its node follows through the parents' transform, which a parent
    // scaled to nothing cannot undo.
    for (Node p = n.parent(); p; p = p->parent()) {
        const glm::vec3 s = p->localScale();
        if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f)
            refuse(t, "the scale of its parent \"" + p->name() + "\"", vector(s),
                   "must not be 0 on any axis");
    }
}

void checkCircle(const Component& comp) {
    const auto& c = static_cast<const CircleCollider2D&>(comp);
    const char* t = CircleCollider2D::kTypeName;
    needLength(t, field("radius"), c.radius);
    checkCollider(t, c);
    needPlace(t, "its world centre", c.worldCenter());
    // The file's radius may be in range and still leave it once the node's scale is applied, hence
    // the second test.
    needLength(t, "its world radius", c.worldRadius());
}

void checkBox(const Component& comp) {
    const auto& c = static_cast<const BoxCollider2D&>(comp);
    const char* t = BoxCollider2D::kTypeName;
    // Tested by component rather than through needLength, so that the message shows the whole size
    // and not just one number.
    if (!length(c.size.x) || !length(c.size.y))
        refuse(t, field("size"), vector(c.size), kLength + " each way");
    checkCollider(t, c);
    needPlace(t, "its world centre", c.worldCenter());
    const glm::vec2 w = c.worldSize();
    if (!length(w.x) || !length(w.y))
        refuse(t, "its world size", vector(w), kLength + " each way");
}

void checkEdge(const Component& comp) {
    const auto& c = static_cast<const EdgeCollider2D&>(comp);
    const char* t = EdgeCollider2D::kTypeName;
    // An edge without points passes, as both loops then have nothing to test.
    for (const glm::vec2& p : c.points)
        needPlace(t, "a point of " + field("points"), p);
    checkCollider(t, c);
    for (const glm::vec2& p : c.worldPoints())
        needPlace(t, "a point in the world", p);
}
} // namespace

// Checks and readers are registered apart because a check needs the node's transform and parents,
// not just the component's fields. A new component type needs both entries under the same name.
void registerPhysicsComponents(ComponentTypes& types) {
    types.addCheck(Rigidbody2D::kTypeName, checkRigidbody);
    types.addCheck(CircleCollider2D::kTypeName, checkCircle);
    types.addCheck(BoxCollider2D::kTypeName, checkBox);
    types.addCheck(EdgeCollider2D::kTypeName, checkEdge);
    types.add(Rigidbody2D::kTypeName, [](const ComponentReader& r) {
        auto& b = r.obtain<Rigidbody2D>();
        // Without a bodyType in the file the component keeps the type it already has; an unknown
        // name throws.
        if (const Json* t = r.value("bodyType"))
            b.bodyType = bodyTypeOf(t->get<std::string>());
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
