#include "platform/physics/physics_box2d.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace engine {

// Fixture user data: the collider's node and the node that counts as "the other" in a collision.
struct FixtureTag {
    Node colliderNode;
    Node bodyNode;
    int layer = 0;
    // The collider's density. Box2D's fixtures keep none, so that Box2D never works out a mass by
    // itself (it asserts on shapes it cannot weigh): applyMass does, from these.
    float density = 0.0f;
};

// How close two colliders that just came apart must stay for touching again to be the same touch.
// Box2D keeps no skin around circles: two fighters sliding along each other, or one pushed against
// another by the solver, flicker between touching and not from step to step, and each flicker would
// be a fresh begin (a fresh hit). A real rebound leaves this gap within a step or two.
constexpr float kContactOffset = 0.05f;

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 10;

class Box2DPhysics::ContactQueue : public b2ContactListener {
public:
    std::vector<ContactEvent> begun;
    // Collider pairs that touched when one of them had its fixtures rebuilt before this step. Box2D
    // ends the old contact and begins a new one, but nothing came apart: a fighter pulsing its scale
    // against an enemy must not take a fresh hit at every step of the pulse.
    std::vector<std::pair<const SceneNode*, const SceneNode*>> carried;
    // Fixture pairs whose touch ended but that have not yet moved kContactOffset apart.
    std::vector<std::pair<b2Fixture*, b2Fixture*>> near;
    // Bodies whose touches begin again in this step, with the velocity they set out with (the
    // step's forces added): a touch counts as begun only where such a body moves into the other.
    std::vector<std::pair<const b2Body*, b2Vec2>> fresh;

    void BeginContact(b2Contact* c) override {
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        auto* a = reinterpret_cast<FixtureTag*>(fa->GetUserData().pointer);
        auto* b = reinterpret_cast<FixtureTag*>(fb->GetUserData().pointer);
        if (!a || !b)
            return;
        for (auto it = near.begin(); it != near.end(); ++it)
            if ((it->first == fa && it->second == fb) || (it->first == fb && it->second == fa)) {
                near.erase(it);
                return;
            }
        if (!fresh.empty() && !approaching(fa, fb)) {
            near.emplace_back(fa, fb);
            return;
        }
        const SceneNode* na = a->colliderNode.get();
        const SceneNode* nb = b->colliderNode.get();
        for (auto it = carried.begin(); it != carried.end(); ++it)
            if ((it->first == na && it->second == nb) || (it->first == nb && it->second == na)) {
                carried.erase(it);
                return;
            }
        const bool trigger = fa->IsSensor() || fb->IsSensor();
        // A trigger reports the other collider; a collision reports the other body's node.
        if (trigger)
            begun.push_back({a->colliderNode, b->colliderNode, true});
        else
            begun.push_back({a->bodyNode, b->bodyNode, false});
    }
    void EndContact(b2Contact* c) override {
        // Fixtures on their way out have lost their tag already; their pairs need no watching.
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        if (!fa->GetUserData().pointer || !fb->GetUserData().pointer)
            return;
        if (!fa->GetBody()->IsEnabled() || !fb->GetBody()->IsEnabled())
            return;
        near.emplace_back(fa, fb);
    }
    // Drops the pairs that moved apart, and those of a fixture or a body about to go.
    void settleNear() {
        std::erase_if(near,
                      [](const std::pair<b2Fixture*, b2Fixture*>& p) { return apart(p.first, p.second); });
    }
    void forget(const b2Fixture* f) {
        std::erase_if(near, [f](const auto& p) { return p.first == f || p.second == f; });
    }
    void forget(const b2Body* b) {
        std::erase_if(near,
                      [b](const auto& p) { return p.first->GetBody() == b || p.second->GetBody() == b; });
    }

private:
    const b2Vec2* freshVelocity(const b2Body* b) const {
        for (const auto& [body, v] : fresh)
            if (body == b)
                return &v;
        return nullptr;
    }
    // A pair with a body of `fresh` in it: begun when that body heads into the other (a trigger's
    // touch goes on as it was). Pairs of other bodies are not asked.
    bool approaching(b2Fixture* fa, b2Fixture* fb) const {
        const b2Body* ba = fa->GetBody();
        const b2Body* bb = fb->GetBody();
        const b2Vec2* va = freshVelocity(ba);
        const b2Vec2* vb = freshVelocity(bb);
        if (!va && !vb)
            return true;
        if (fa->IsSensor() || fb->IsSensor())
            return false;
        const b2Vec2 rel = (va ? *va : ba->GetLinearVelocity()) - (vb ? *vb : bb->GetLinearVelocity());
        return b2Dot(rel, bb->GetWorldCenter() - ba->GetWorldCenter()) > 0.0f;
    }
    static bool apart(b2Fixture* fa, b2Fixture* fb) {
        if (!fa->GetBody()->IsEnabled() || !fb->GetBody()->IsEnabled())
            return true;
        b2DistanceInput in;
        in.proxyA.Set(fa->GetShape(), 0);
        in.proxyB.Set(fb->GetShape(), 0);
        in.transformA = fa->GetBody()->GetTransform();
        in.transformB = fb->GetBody()->GetTransform();
        in.useRadii = true;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput out;
        b2Distance(&out, &cache, &in);
        return out.distance > kContactOffset;
    }
};

class Box2DPhysics::LayerFilter : public b2ContactFilter {
public:
    explicit LayerFilter(const Box2DPhysics& p) : physics(p) {}
    const Box2DPhysics& physics;
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        auto* a = reinterpret_cast<FixtureTag*>(fa->GetUserData().pointer);
        auto* b = reinterpret_cast<FixtureTag*>(fb->GetUserData().pointer);
        if (!a || !b)
            return true;
        return physics.layersCollide(a->layer, b->layer);
    }
};

namespace {

constexpr float kDegPerRad = 57.29577951308232f;

float zAngle(const glm::quat& q) {
    // Rotation about z of a 2D node (x and y rotations are not simulated).
    return std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
}

b2BodyType toB2(BodyType t) {
    switch (t) {
    case BodyType::Dynamic:
        return b2_dynamicBody;
    case BodyType::Kinematic:
        return b2_kinematicBody;
    case BodyType::Static:
        return b2_staticBody;
    }
    return b2_dynamicBody;
}

// What reaches Box2D is finite and within kPhysicsExtent: Box2D asserts on anything else.
bool usable(float v) {
    return std::isfinite(v) && std::abs(v) <= kPhysicsExtent;
}
bool usable(glm::vec2 v) {
    return usable(v.x) && usable(v.y);
}
float damping(float v) {
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}
float bounded(float v) {
    return std::isfinite(v) ? std::clamp(v, -kPhysicsExtent, kPhysicsExtent) : 0.0f;
}
b2Vec2 bounded(glm::vec2 v) {
    return b2Vec2(bounded(v.x), bounded(v.y));
}
float massOf(const Rigidbody2D* rb) {
    return rb && std::isfinite(rb->mass) && rb->mass > 0.0f ? rb->mass : 1.0f;
}

enum class ColliderKind { Circle, Box, Edge };

// Told apart by type name, which is much cheaper than a dynamic_cast at every fixed step (by
// content: a literal's address differs between translation units in unoptimised builds).
ColliderKind colliderKind(const Component& c) {
    const std::string_view t = c.typeName();
    if (t == BoxCollider2D::kTypeName)
        return ColliderKind::Box;
    if (t == EdgeCollider2D::kTypeName)
        return ColliderKind::Edge;
    return ColliderKind::Circle;
}

const Collider2D* colliderOf(const Component& c) {
    const std::string_view t = c.typeName();
    if (t == CircleCollider2D::kTypeName)
        return static_cast<const CircleCollider2D*>(&c);
    if (t == BoxCollider2D::kTypeName)
        return static_cast<const BoxCollider2D*>(&c);
    if (t == EdgeCollider2D::kTypeName)
        return static_cast<const EdgeCollider2D*>(&c);
    return nullptr;
}

} // namespace

Box2DPhysics::Box2DPhysics(glm::vec2 gravity) : gravity_(gravity) {}

Box2DPhysics::~Box2DPhysics() {
    // Fixture tags are ours; the world frees the fixtures themselves.
    for (auto& [k, f] : fixtures_)
        delete f.tag;
}

void Box2DPhysics::setGravity(glm::vec2 g) {
    gravity_ = g;
    if (world_)
        world_->SetGravity(b2Vec2(g.x, g.y));
}

bool Box2DPhysics::layersCollide(int a, int b) const {
    return !engine_ || engine_->layersCollide(a, b);
}

void Box2DPhysics::ensureWorld() {
    if (world_)
        return;
    world_ = std::make_unique<b2World>(b2Vec2(gravity_.x, gravity_.y));
    listener_ = std::make_unique<ContactQueue>();
    filter_ = std::make_unique<LayerFilter>(*this);
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(filter_.get());
}

void Box2DPhysics::sceneUnloaded() {
    // The scene's bodies went with it; bodies of surviving nodes are made again in the new world.
    for (auto& [k, f] : fixtures_)
        delete f.tag;
    fixtures_.clear();
    bodies_.clear();
    pendingForces_.clear();
    freshTouches_.clear();
    world_.reset();
    listener_.reset();
    filter_.reset();
}

void Box2DPhysics::addForce(Rigidbody2D& rb, glm::vec2 force, ForceMode2D mode) {
    if (rb.bodyType != BodyType::Dynamic)
        return;
    if (mode == ForceMode2D::Impulse) {
        if (rb.mass > 0.0f)
            rb.velocity += force / rb.mass;
        return;
    }
    pendingForces_[&rb] += force;
}

void Box2DPhysics::freshTouches(Rigidbody2D& rb) {
    if (std::find(freshTouches_.begin(), freshTouches_.end(), &rb) == freshTouches_.end())
        freshTouches_.push_back(&rb);
}

void Box2DPhysics::destroyFixture(FixtureEntry& f) {
    if (!f.built)
        return;
    for (b2Fixture* fx : f.fixtures) {
        fx->GetUserData().pointer = 0;
        if (listener_)
            listener_->forget(fx);
        if (world_)
            fx->GetBody()->DestroyFixture(fx);
    }
    f.fixtures.clear();
    delete f.tag;
    f.tag = nullptr;
    f.built = false;
    if (auto it = bodies_.find(f.bodyKey); it != bodies_.end())
        it->second.massDirty = true;
}

void Box2DPhysics::forgetBody(b2Body* b) {
    // Untagged, its fixtures end their contacts without being watched.
    for (b2Fixture* fx = b->GetFixtureList(); fx; fx = fx->GetNext())
        fx->GetUserData().pointer = 0;
    if (listener_)
        listener_->forget(b);
}

void Box2DPhysics::carryTouches(const FixtureEntry& f) {
    if (!f.built || !f.tag)
        return;
    const SceneNode* self = f.tag->colliderNode.get();
    for (b2Fixture* fx : f.fixtures)
        for (b2ContactEdge* ce = fx->GetBody()->GetContactList(); ce; ce = ce->next) {
            b2Contact* c = ce->contact;
            if (!c->IsTouching())
                continue;
            b2Fixture* other = c->GetFixtureA() == fx   ? c->GetFixtureB()
                               : c->GetFixtureB() == fx ? c->GetFixtureA()
                                                        : nullptr;
            if (!other)
                continue;
            if (auto* t = reinterpret_cast<FixtureTag*>(other->GetUserData().pointer))
                listener_->carried.emplace_back(self, t->colliderNode.get());
        }
}

void Box2DPhysics::destroyBody(const void* key) {
    auto it = bodies_.find(key);
    if (it == bodies_.end())
        return;
    // The world frees the body's fixtures with it.
    for (auto& [c, f] : fixtures_)
        if (f.bodyKey == key && f.built) {
            f.fixtures.clear();
            delete f.tag;
            f.tag = nullptr;
            f.built = false;
        }
    if (world_ && it->second.body) {
        forgetBody(it->second.body);
        world_->DestroyBody(it->second.body);
    }
    bodies_.erase(it);
}

void Box2DPhysics::componentRemoved(Component& c) {
    if (auto it = fixtures_.find(&c); it != fixtures_.end()) {
        destroyFixture(it->second);
        fixtures_.erase(it);
    }
    // A collider without a body had a static body of its own.
    destroyBody(&c);
    if (auto* rb = dynamic_cast<Rigidbody2D*>(&c)) {
        pendingForces_.erase(rb);
        std::erase(freshTouches_, rb);
        // Its colliders fall back to whatever holds them at the next step.
        for (auto it = fixtures_.begin(); it != fixtures_.end();)
            it = it->second.bodyKey == rb ? fixtures_.erase(it) : std::next(it);
    }
}

void Box2DPhysics::nodeDestroyed(SceneNode& n) {
    for (const auto& c : n.components())
        componentRemoved(*c);
}

void Box2DPhysics::applyMass(BodyEntry& e, const Rigidbody2D* rb) {
    b2Body* b = e.body;
    if (b->GetType() != b2_dynamicBody)
        return;
    // The colliders' mass, centre and inertia, summed as Box2D's own ResetMassData does (the same
    // float steps, so the same numbers): a body whose inertia that leaves at 0 or less (a collider
    // far from its body next to its size, or a shape too large) would fail Box2D's checks, and
    // turns without rotational inertia instead.
    const bool turns = !b->IsFixedRotation();
    float shapeMass = 0.0f, inertia = 0.0f;
    b2Vec2 center(0.0f, 0.0f);
    for (b2Fixture* fx = b->GetFixtureList(); fx; fx = fx->GetNext()) {
        const auto* tag = reinterpret_cast<const FixtureTag*>(fx->GetUserData().pointer);
        if (!tag || tag->density == 0.0f)
            continue;
        b2MassData md;
        fx->GetShape()->ComputeMass(&md, tag->density);
        shapeMass += md.mass;
        center += md.mass * md.center;
        inertia += md.I;
    }
    if (shapeMass > 0.0f)
        center *= 1.0f / shapeMass;
    if (inertia > 0.0f && turns)
        inertia -= shapeMass * b2Dot(center, center);
    else
        inertia = 0.0f;
    if (!(inertia > 0.0f) || !std::isfinite(inertia) || !center.IsValid()) {
        inertia = 0.0f;
        if (!center.IsValid())
            center.SetZero();
    }
    const float mass = massOf(rb);
    // The mass is set by hand; the rotational inertia follows the colliders' shape at that mass
    // (about the body's origin, as Box2D takes it).
    b2MassData md;
    md.mass = mass;
    md.center = center;
    md.I = shapeMass > 0.0f && inertia > 0.0f
               ? (inertia + shapeMass * b2Dot(center, center)) * (mass / shapeMass)
               : 0.0f;
    if (md.I > 0.0f && turns) {
        const float about = md.I - mass * b2Dot(center, center);
        if (!(about > 0.0f) || !std::isfinite(about))
            md.I = 0.0f;
    }
    b->SetMassData(&md);
    e.mass = mass;
    e.massDirty = false;
}

Box2DPhysics::BodyEntry& Box2DPhysics::bodyFor(const void* key, SceneNode& node, const Rigidbody2D* rb) {
    auto it = bodies_.find(key);
    if (it != bodies_.end() && it->second.body)
        return it->second;
    BodyEntry& e = bodies_[key];
    e.node = node.handle();
    b2BodyDef def;
    def.type = rb ? toB2(rb->bodyType) : b2_staticBody;
    const glm::vec3 p = node.position();
    const float angle = zAngle(node.rotation());
    // A node out of reach makes its body where Box2D can take it; syncBodyIn leaves it switched off.
    if (usable(glm::vec2(p)) && usable(angle)) {
        def.position.Set(p.x, p.y);
        def.angle = angle;
    }
    if (rb) {
        def.linearVelocity = bounded(rb->velocity);
        def.angularVelocity = bounded(rb->angularVelocity) / kDegPerRad;
        def.gravityScale = bounded(rb->gravityScale);
        def.linearDamping = damping(rb->drag);
        def.angularDamping = damping(rb->angularDrag);
        def.fixedRotation = rb->freezeRotation;
    }
    e.body = world_->CreateBody(&def);
    e.lastPosition = p;
    e.lastRotation = node.rotation();
    e.lastVelocity = rb ? rb->velocity : glm::vec2(0.0f);
    e.lastAngular = rb ? rb->angularVelocity : 0.0f;
    e.massDirty = true;
    return e;
}

void Box2DPhysics::syncBodyIn(BodyEntry& e, const Rigidbody2D* rb, SceneNode& node) {
    b2Body* b = e.body;
    const glm::vec3 p = node.position();
    const glm::quat q = node.rotation();
    const float angle = zAngle(q);
    if (!usable(glm::vec2(p)) || !usable(angle)) {
        // Out of Box2D's reach (moved beyond kPhysicsExtent, or a transform that is not a number):
        // the body takes no part until its node comes back.
        if (b->IsEnabled())
            b->SetEnabled(false);
        if (!e.outOfReach) {
            char at[64];
            std::snprintf(at, sizeof at, "[%g, %g]", static_cast<double>(p.x), static_cast<double>(p.y));
            Log::error("physics: node \"" + node.name() + "\" is out of reach at " + at +
                       "; its body takes no part until it comes back");
        }
        e.outOfReach = true;
        e.lastPosition = p;
        e.lastRotation = q;
        return;
    }
    const bool back = e.outOfReach;
    e.outOfReach = false;
    if (!b->IsEnabled())
        b->SetEnabled(true);
    // Moved by a script since the last step: teleport the body, and wake it, or a body that had come
    // to rest would be carried through triggers and other bodies without a contact.
    if (back || p != e.lastPosition || q != e.lastRotation) {
        b->SetTransform(b2Vec2(p.x, p.y), angle);
        if (b->GetType() != b2_staticBody)
            b->SetAwake(true);
    }
    e.lastPosition = p;
    e.lastRotation = q;
    if (!rb)
        return;
    const b2BodyType type = toB2(rb->bodyType);
    if (b->GetType() != type) {
        b->SetType(type);
        e.massDirty = true;
    }
    const float gravityScale = bounded(rb->gravityScale), drag = damping(rb->drag),
                angularDrag = damping(rb->angularDrag);
    if (b->GetGravityScale() != gravityScale)
        b->SetGravityScale(gravityScale);
    if (b->GetLinearDamping() != drag)
        b->SetLinearDamping(drag);
    if (b->GetAngularDamping() != angularDrag)
        b->SetAngularDamping(angularDrag);
    if (b->IsFixedRotation() != rb->freezeRotation) {
        b->SetFixedRotation(rb->freezeRotation); // Box2D works the mass out again: set ours back
        e.massDirty = true;
    }
    if (massOf(rb) != e.mass)
        e.massDirty = true;
    if (rb->velocity != e.lastVelocity)
        b->SetLinearVelocity(bounded(rb->velocity));
    if (rb->angularVelocity != e.lastAngular)
        b->SetAngularVelocity(bounded(rb->angularVelocity) / kDegPerRad);
}

namespace {

// The shape of a collider in its body's space, as numbers to compare from step to step (Box2D
// shapes are immutable once attached, so a change rebuilds the fixtures).
void shapeInBody(const ColliderKind kind, const Component& comp, const SceneNode& node, const b2Body& body,
                 std::vector<float>& out) {
    out.clear();
    auto local = [&](glm::vec2 w) {
        const b2Vec2 l = body.GetLocalPoint(b2Vec2(w.x, w.y));
        out.push_back(l.x);
        out.push_back(l.y);
    };
    switch (kind) {
    case ColliderKind::Circle: {
        const auto& c = static_cast<const CircleCollider2D&>(comp);
        out.push_back(c.worldRadius());
        local(c.worldCenter());
        break;
    }
    case ColliderKind::Box: {
        const auto& b = static_cast<const BoxCollider2D&>(comp);
        const glm::vec2 size = b.worldSize();
        out.push_back(size.x * 0.5f);
        out.push_back(size.y * 0.5f);
        out.push_back(zAngle(node.rotation()) - body.GetAngle());
        local(b.worldCenter());
        break;
    }
    case ColliderKind::Edge: {
        const auto& e = static_cast<const EdgeCollider2D&>(comp);
        for (const glm::vec2& w : e.worldPoints()) {
            const b2Vec2 l = body.GetLocalPoint(b2Vec2(w.x, w.y));
            const std::size_t n = out.size();
            // Box2D refuses segments shorter than its slop: such points merge with the last one.
            if (n >= 2 &&
                b2DistanceSquared(l, b2Vec2(out[n - 2], out[n - 1])) <= b2_linearSlop * b2_linearSlop)
                continue;
            out.push_back(l.x);
            out.push_back(l.y);
        }
        break;
    }
    }
}

} // namespace

namespace {
// Whether Box2D can take the shape: finite numbers within kPhysicsExtent, and a box whose corners
// are still apart in floats where it lies (Box2D asserts on a box it finds without area).
bool shapeUsable(ColliderKind kind, const std::vector<float>& g, b2PolygonShape* box) {
    for (float v : g)
        if (!usable(v))
            return false;
    if (kind != ColliderKind::Box)
        return true;
    const float hx = std::max(g[0], b2_linearSlop), hy = std::max(g[1], b2_linearSlop);
    box->SetAsBox(hx, hy, b2Vec2(g[3], g[4]), g[2]);
    // Its area as Box2D's ComputeMass finds it, from the first corner; at least half the true one.
    const b2Vec2 s = box->m_vertices[0];
    float area = 0.0f;
    for (int i = 1; i + 1 < box->m_count; ++i)
        area += 0.5f * b2Cross(box->m_vertices[i] - s, box->m_vertices[i + 1] - s);
    return area > 2.0f * hx * hy && area > b2_epsilon;
}
} // namespace

void Box2DPhysics::buildFixtures(FixtureEntry& f, const ColliderRef& c, BodyEntry& be) {
    const Collider2D& col = *c.collider;
    const ColliderKind kind = colliderKind(*c.component);
    const std::vector<float>& g = f.geometry;
    b2PolygonShape box;
    if (!shapeUsable(kind, g, &box)) {
        // Takes no part until its shape changes into one Box2D can take.
        if (!f.refused)
            Log::error("physics: the " + std::string(c.component->typeName()) + " of node \"" +
                       c.node->name() +
                       "\" is too large, too far from its body or not a number; it takes no part");
        f.refused = true;
        return;
    }
    f.refused = false;
    b2FixtureDef def;
    def.density = 0.0f; // the mass is ours (applyMass, from the tag)
    f.tag->density = damping(col.density);
    def.friction = damping(col.friction);
    def.restitution = damping(col.bounciness);
    def.isSensor = col.isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(f.tag);
    switch (kind) {
    case ColliderKind::Circle: {
        b2CircleShape shape;
        shape.m_radius = std::max(g[0], 0.0f);
        shape.m_p.Set(g[1], g[2]);
        def.shape = &shape;
        f.fixtures.push_back(be.body->CreateFixture(&def));
        break;
    }
    case ColliderKind::Box:
        // A box squashed to nothing still has an area for Box2D (shapeUsable made it so).
        def.shape = &box;
        f.fixtures.push_back(be.body->CreateFixture(&def));
        break;
    case ColliderKind::Edge:
        for (std::size_t i = 0; i + 3 < g.size(); i += 2) {
            b2EdgeShape shape;
            shape.SetTwoSided(b2Vec2(g[i], g[i + 1]), b2Vec2(g[i + 2], g[i + 3]));
            def.shape = &shape;
            f.fixtures.push_back(be.body->CreateFixture(&def));
        }
        break;
    }
}

void Box2DPhysics::syncFixture(const ColliderRef& c, SceneNode& bodyNode, const void* bodyKey) {
    FixtureEntry& f = fixtures_[c.component];
    f.seenStep = stepCount_;
    BodyEntry& be = bodies_[bodyKey];
    SceneNode& node = *c.node;
    const Collider2D& col = *c.collider;
    shapeInBody(colliderKind(*c.component), *c.component, node, *be.body, shapeScratch_);
    if (f.built && (f.bodyKey != bodyKey || f.geometry != shapeScratch_)) {
        carryTouches(f);
        destroyFixture(f);
    } else if (f.built &&
               std::find(freshTouches_.begin(), freshTouches_.end(), bodyKey) != freshTouches_.end()) {
        // Made again, its touches are found again in the step and begin anew.
        destroyFixture(f);
    }
    if (!f.built) {
        f.geometry.swap(shapeScratch_);
        f.tag = new FixtureTag{node.handle(), bodyNode.handle(), node.layer()};
        f.node = node.handle();
        f.bodyKey = bodyKey;
        f.layer = node.layer();
        f.built = true;
        buildFixtures(f, c, be);
        be.massDirty = true;
        return;
    }
    const float friction = damping(col.friction), bounciness = damping(col.bounciness);
    for (b2Fixture* fx : f.fixtures) {
        if (fx->IsSensor() != col.isTrigger)
            fx->SetSensor(col.isTrigger);
        if (fx->GetFriction() != friction)
            fx->SetFriction(friction);
        if (fx->GetRestitution() != bounciness)
            fx->SetRestitution(bounciness);
    }
    if (f.layer != node.layer()) {
        f.layer = node.layer();
        f.tag->layer = f.layer;
        for (b2Fixture* fx : f.fixtures)
            fx->Refilter();
    }
}

void Box2DPhysics::collect(Engine& engine) {
    ++stepCount_;
    // A world where no node was ever given a body or a collider (the menus, thousands of nodes in
    // the bug list) has nothing to sync: no walk over its nodes at every step.
    if (bodies_.empty() && fixtures_.empty()) {
        bool any = false;
        for (std::string_view type : {Rigidbody2D::kTypeName, CircleCollider2D::kTypeName,
                                      BoxCollider2D::kTypeName, EdgeCollider2D::kTypeName})
            any = any || !engine.nodesGiven(type).empty();
        if (!any)
            return;
    }
    // One walk over the live nodes; components are told apart by their type name, which is much
    // cheaper than a dynamic_cast per component and node at every fixed step.
    engine.collectNodes(nodes_);
    colliders_.clear();
    for (SceneNode* n : nodes_) {
        if (!n || n->isTemplatePrototype() || n->destroyQueued() || !n->activeInHierarchy())
            continue;
        for (const auto& c : n->components()) {
            // By content: a literal's address differs between translation units in unoptimised builds.
            const std::string_view type = c->typeName();
            if (type == Rigidbody2D::kTypeName) {
                auto* rb = static_cast<Rigidbody2D*>(c.get());
                if (!rb->simulated)
                    continue;
                BodyEntry& e = bodyFor(rb, *n, rb);
                e.seenStep = stepCount_;
                syncBodyIn(e, rb, *n);
            } else if (const Collider2D* col = colliderOf(*c)) {
                if (col->enabled)
                    colliders_.push_back({n, c.get(), col});
            }
        }
    }
    for (const ColliderRef& cr : colliders_) {
        SceneNode* n = cr.node;
        // The collider hangs on the nearest body at or above its node; without one it is static.
        SceneNode* holder = n;
        Rigidbody2D* rb = nullptr;
        for (SceneNode* s = n; s && !rb; s = s->parent().get())
            for (const auto& c : s->components())
                if (c->typeName() == Rigidbody2D::kTypeName &&
                    static_cast<Rigidbody2D*>(c.get())->simulated) {
                    holder = s;
                    rb = static_cast<Rigidbody2D*>(c.get());
                    break;
                }
        const void* key = rb ? static_cast<const void*>(rb) : static_cast<const void*>(cr.component);
        if (!rb) {
            BodyEntry& e = bodyFor(key, *n, nullptr);
            e.seenStep = stepCount_;
            syncBodyIn(e, nullptr, *n);
        }
        syncFixture(cr, *holder, key);
    }
    // Colliders switched off or on nodes gone inactive lose their fixture; inactive bodies sleep out.
    for (auto it = fixtures_.begin(); it != fixtures_.end();) {
        if (it->second.seenStep != stepCount_) {
            destroyFixture(it->second);
            it = fixtures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = bodies_.begin(); it != bodies_.end();) {
        BodyEntry& e = it->second;
        if (e.seenStep != stepCount_) {
            bool hasFixture = false;
            for (auto& [c, f] : fixtures_)
                hasFixture |= f.bodyKey == it->first;
            const bool isRigidbody = e.node && e.node->get<Rigidbody2D>() == it->first;
            if (!isRigidbody && !hasFixture) {
                if (e.body) {
                    forgetBody(e.body);
                    world_->DestroyBody(e.body);
                }
                it = bodies_.erase(it);
                continue;
            }
            if (e.body && e.body->IsEnabled())
                e.body->SetEnabled(false);
        }
        ++it;
    }
    for (auto& [key, e] : bodies_) {
        if (e.seenStep != stepCount_ || !e.massDirty)
            continue;
        applyMass(e, e.node ? e.node->get<Rigidbody2D>() : nullptr);
    }
}

void Box2DPhysics::step(Engine& engine, float dt, std::vector<ContactEvent>& contacts) {
    ensureWorld();
    engine_ = &engine;
    collect(engine);
    listener_->fresh.clear();
    for (const Rigidbody2D* rb : freshTouches_) {
        auto it = bodies_.find(rb);
        if (it == bodies_.end() || !it->second.body)
            continue;
        const b2Body* b = it->second.body;
        b2Vec2 v = b->GetLinearVelocity();
        if (auto f = pendingForces_.find(rb); f != pendingForces_.end() && b->GetMass() > 0.0f)
            v += (dt / b->GetMass()) * b2Vec2(f->second.x, f->second.y);
        listener_->fresh.emplace_back(b, v);
    }
    freshTouches_.clear();
    for (auto& [rb, force] : pendingForces_) {
        auto it = bodies_.find(rb);
        if (it != bodies_.end() && it->second.body && it->second.body->IsEnabled())
            it->second.body->ApplyForceToCenter(bounded(force), true);
    }
    pendingForces_.clear();
    listener_->begun.clear();
    // More position passes than Box2D's usual 3: a light body squeezed between a wall and a heavy one
    // (a fighter shoved by an enemy fifty times its weight) is pushed out within a step or two instead
    // of staying sunk into the heavy one for seconds.
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    listener_->fresh.clear();
    // A rebuilt pair that did not touch again in this step has come apart: its next begin is a new touch.
    listener_->carried.clear();
    listener_->settleNear();
    for (auto& [key, e] : bodies_) {
        if (e.seenStep != stepCount_ || !e.body || !e.node)
            continue;
        b2Body* b = e.body;
        if (b->GetType() == b2_staticBody || !b->IsEnabled())
            continue;
        auto* rb = static_cast<Rigidbody2D*>(const_cast<void*>(key));
        SceneNode& n = *e.node;
        const b2Vec2 p = b->GetPosition();
        const bool root = !n.parent();
        const glm::vec3 old = e.lastPosition;
        if (p.x != old.x || p.y != old.y) {
            // Under a parent scaled to nothing there is no local place for it: the node stays.
            const glm::vec3 before = n.localPosition();
            n.setPosition({p.x, p.y, old.z});
            const glm::vec3 now = n.localPosition();
            if (!std::isfinite(now.x) || !std::isfinite(now.y) || !std::isfinite(now.z))
                n.setLocalPosition(before);
        }
        if (!b->IsFixedRotation()) {
            const float before = zAngle(e.lastRotation);
            if (before != b->GetAngle())
                n.setRotation(glm::angleAxis(b->GetAngle() - before, glm::vec3(0, 0, 1)) * e.lastRotation);
        }
        // Under a parent the round trip through its matrix may move the last bit: keep what the
        // node reports, so the next step does not mistake it for a script's move.
        e.lastPosition = root ? glm::vec3(p.x, p.y, old.z) : n.position();
        e.lastRotation = root ? n.localRotation() : n.rotation();
        const b2Vec2 v = b->GetLinearVelocity();
        rb->velocity = {v.x, v.y};
        rb->angularVelocity = b->GetAngularVelocity() * kDegPerRad;
        e.lastVelocity = rb->velocity;
        e.lastAngular = rb->angularVelocity;
    }
    contacts.insert(contacts.end(), listener_->begun.begin(), listener_->begun.end());
    listener_->begun.clear();
}

} // namespace engine
