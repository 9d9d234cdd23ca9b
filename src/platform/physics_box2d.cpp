/*
 * Mirrors the scene's bodies and circle colliders into a Box2D world, steps it, and copies the
 * results back. Each step runs in a fixed order: collect brings nodes, bodies and fixtures into
 * agreement with the world, pending forces go in, the world advances, then positions, rotations
 * and velocities return to the nodes and components. Entries are keyed by component address, so
 * removed components must be reported before they are freed. The last values exchanged are kept
 * per body, so a difference at the next step means that something outside the simulation changed
 * them.
 */
#include "platform/physics_box2d.h"

#include "platform/engine.h"

#include <box2d/box2d.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace engine {

// Fixture user data: the collider's node and the node that counts as "the other" in a collision.
struct FixtureTag {
    Node colliderNode;
    Node bodyNode;
    int layer = 0;
};

// Collects contacts while the world steps. Box2D locks the world during its callbacks, so events
// are only queued here, and step hands them on once the world has returned.
class Box2DPhysics::ContactQueue : public b2ContactListener {
public:
    std::vector<ContactEvent> begun;
    void BeginContact(b2Contact* c) override {
        auto* a = reinterpret_cast<FixtureTag*>(c->GetFixtureA()->GetUserData().pointer);
        auto* b = reinterpret_cast<FixtureTag*>(c->GetFixtureB()->GetUserData().pointer);
        // A fixture whose tag was already released has a zero pointer and reports nothing.
        if (!a || !b) return;
        const bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
        // A trigger reports the other collider; a collision reports the other body's node.
        if (trigger)
            begun.push_back({a->colliderNode, b->colliderNode, true});
        else
            begun.push_back({a->bodyNode, b->bodyNode, false});
    }
};

// Replaces Box2D's own category and mask test with the engine's layer table, read from the tags of
// both fixtures.
class Box2DPhysics::LayerFilter : public b2ContactFilter {
public:
    explicit LayerFilter(const Box2DPhysics& p) : physics(p) {}
    const Box2DPhysics& physics;
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        auto* a = reinterpret_cast<FixtureTag*>(fa->GetUserData().pointer);
        auto* b = reinterpret_cast<FixtureTag*>(fb->GetUserData().pointer);
        if (!a || !b) return true;
        return physics.layersCollide(a->layer, b->layer);
    }
};

namespace {

// Components hold degrees per second and Box2D radians per second: 180 divided by this is about
// 3.1416.
constexpr float kDegPerRad = 57.29577951308232f;

// The result is in radians from -pi to pi. A quarter turn has w = z = 0.7071, which gives atan2(1,
// 0), about 1.571.
float zAngle(const glm::quat& q) {
    // Rotation about z of a 2D node (x and y rotations are not simulated).
    return std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
}

b2BodyType toB2(BodyType t) {
    switch (t) {
    case BodyType::Dynamic: return b2_dynamicBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    }
    return b2_dynamicBody;
}

// Reads the tag through the live fixture, so it must be called before Box2D frees that fixture.
FixtureTag* tagOf(b2Fixture* f) { return reinterpret_cast<FixtureTag*>(f->GetUserData().pointer); }


} // namespace

Box2DPhysics::Box2DPhysics(glm::vec2 gravity) : gravity_(gravity) {}

Box2DPhysics::~Box2DPhysics() {
    // Fixture tags are ours; the world frees the fixtures themselves.
    for (auto& [k, f] : fixtures_)
        if (f.fixture) delete tagOf(f.fixture);
}

void Box2DPhysics::setGravity(glm::vec2 g) {
    gravity_ = g;
    if (world_) world_->SetGravity(b2Vec2(g.x, g.y));
}

// The engine is known from the first step on; until then all layers collide.
bool Box2DPhysics::layersCollide(int a, int b) const { return !engine_ || engine_->layersCollide(a, b); }

// The world is made at the first step with the gravity stored so far. It keeps plain pointers to
// the listener and filter, which therefore have to live as long as it does.
void Box2DPhysics::ensureWorld() {
    if (world_) return;
    world_ = std::make_unique<b2World>(b2Vec2(gravity_.x, gravity_.y));
    listener_ = std::make_unique<ContactQueue>();
    filter_ = std::make_unique<LayerFilter>(*this);
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(filter_.get());
}

void Box2DPhysics::sceneUnloaded() {
    // The scene's bodies went with it; bodies of surviving nodes are made again in the new world.
    for (auto& [k, f] : fixtures_)
        if (f.fixture) delete tagOf(f.fixture);
    // The tags had to go first, as they are reached through fixtures that die with the world. The
    // world is then released before the listener and filter it points to.
    fixtures_.clear();
    bodies_.clear();
    pendingForces_.clear();
    world_.reset();
    listener_.reset();
    filter_.reset();
}

// Bodies that are not dynamic ignore forces. An impulse of (4, 0) on mass 2 adds (2, 0) to the
// component's velocity, and syncBodyIn passes that to Box2D because it differs from the last known
// value. Plain forces add up until the next step.
void Box2DPhysics::addForce(Rigidbody2D& rb, glm::vec2 force, ForceMode2D mode) {
    if (rb.bodyType != BodyType::Dynamic) return;
    if (mode == ForceMode2D::Impulse) {
        if (rb.mass > 0.0f) rb.velocity += force / rb.mass;
        return;
    }
    pendingForces_[&rb] += force;
}

void Box2DPhysics::destroyFixture(FixtureEntry& f) {
    if (!f.fixture) return;
    delete tagOf(f.fixture);
    f.fixture->GetUserData().pointer = 0;
    if (world_) f.fixture->GetBody()->DestroyFixture(f.fixture);
    f.fixture = nullptr;
    // Box2D recomputes the body's mass from the densities when a fixture goes, which discards the
    // mass set by applyMass, so it must be applied again.
    if (auto it = bodies_.find(f.bodyKey); it != bodies_.end()) it->second.massDirty = true;
}

// Box2D frees a body's fixtures along with it, so their tags are deleted first and the entries
// lose their fixture pointers. An unknown key does nothing.
void Box2DPhysics::destroyBody(const void* key) {
    auto it = bodies_.find(key);
    if (it == bodies_.end()) return;
    for (auto& [c, f] : fixtures_)
        if (f.bodyKey == key && f.fixture) {
            delete tagOf(f.fixture);
            f.fixture = nullptr;
        }
    if (world_ && it->second.body) world_->DestroyBody(it->second.body);
    bodies_.erase(it);
}

void Box2DPhysics::componentRemoved(Component& c) {
    if (auto* col = dynamic_cast<CircleCollider2D*>(&c)) {
        if (auto it = fixtures_.find(col); it != fixtures_.end()) {
            destroyFixture(it->second);
            fixtures_.erase(it);
        }
        // A collider without a rigidbody has a static body under its own address; for one that
        // hangs on a rigidbody this finds nothing.
        destroyBody(col);
    }
    if (auto* rb = dynamic_cast<Rigidbody2D*>(&c)) {
        // The pending force is keyed by this address and must not outlive the component.
        // destroyBody needs the fixture entries to free their tags, so they are erased after it.
        pendingForces_.erase(rb);
        destroyBody(rb);
        // Its colliders fall back to whatever holds them at the next step.
        for (auto it = fixtures_.begin(); it != fixtures_.end();)
            it = it->second.bodyKey == rb ? fixtures_.erase(it) : std::next(it);
    }
}

void Box2DPhysics::nodeDestroyed(SceneNode& n) {
    for (const auto& c : n.components()) componentRemoved(*c);
}

// Box2D derives mass and inertia from shapes and densities, and this scales them to the
// component's mass. With a derived mass of 0.5, an inertia of 0.1 and a wanted mass of 2, the
// factor is 4 and the inertia becomes 0.4. A missing or non-positive mass counts as 1.
void Box2DPhysics::applyMass(BodyEntry& e, const Rigidbody2D* rb) {
    b2Body* b = e.body;
    if (b->GetType() != b2_dynamicBody) return;
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    const float mass = rb && rb->mass > 0.0f ? rb->mass : 1.0f;
    // The mass is set by hand; the rotational inertia follows the colliders' shape at that mass.
    md.I = md.mass > 0.0f ? md.I * (mass / md.mass) : 0.0f;
    md.mass = mass;
    b->SetMassData(&md);
    e.mass = mass;
    e.massDirty = false;
}

// Returns the entry for a key, creating the body if there is none. The key is the Rigidbody2D, or
// the collider itself for a static body without one.
Box2DPhysics::BodyEntry& Box2DPhysics::bodyFor(const void* key, SceneNode& node, const Rigidbody2D* rb) {
    auto it = bodies_.find(key);
    if (it != bodies_.end() && it->second.body) return it->second;
    BodyEntry& e = bodies_[key];
    e.node = node.handle();
    b2BodyDef def;
    def.type = rb ? toB2(rb->bodyType) : b2_staticBody;
    const glm::vec3 p = node.position();
    def.position.Set(p.x, p.y);
    def.angle = zAngle(node.rotation());
    if (rb) {
        def.linearVelocity.Set(rb->velocity.x, rb->velocity.y);
        def.angularVelocity = rb->angularVelocity / kDegPerRad;
        def.gravityScale = rb->gravityScale;
        def.linearDamping = rb->drag;
        def.angularDamping = rb->angularDrag;
        def.fixedRotation = rb->freezeRotation;
    }
    e.body = world_->CreateBody(&def);
    // Remember what the body was created with, so that syncBodyIn right after sees no outside
    // change.
    e.lastPosition = p;
    e.lastRotation = node.rotation();
    e.lastVelocity = rb ? rb->velocity : glm::vec2(0.0f);
    e.lastAngular = rb ? rb->angularVelocity : 0.0f;
    e.massDirty = true;
    return e;
}

// Passes changes made outside the simulation to the body. Transform and velocities are compared
// with what was last exchanged, and the other settings with Box2D's current values.
void Box2DPhysics::syncBodyIn(BodyEntry& e, const Rigidbody2D* rb, SceneNode& node) {
    b2Body* b = e.body;
    // collect disables the body of a rigidbody it did not meet; reaching this point means it takes
    // part again.
    if (!b->IsEnabled()) b->SetEnabled(true);
    const glm::vec3 p = node.position();
    const glm::quat q = node.rotation();
    // Moved by a script since the last step: teleport the body.
    if (p != e.lastPosition || q != e.lastRotation) b->SetTransform(b2Vec2(p.x, p.y), zAngle(q));
    e.lastPosition = p;
    e.lastRotation = q;
    if (!rb) return;
    const b2BodyType type = toB2(rb->bodyType);
    if (b->GetType() != type) {
        b->SetType(type);
        // Changing the type makes Box2D recompute the mass from the densities.
        e.massDirty = true;
    }
    if (b->GetGravityScale() != rb->gravityScale) b->SetGravityScale(rb->gravityScale);
    if (b->GetLinearDamping() != rb->drag) b->SetLinearDamping(rb->drag);
    if (b->GetAngularDamping() != rb->angularDrag) b->SetAngularDamping(rb->angularDrag);
    if (b->IsFixedRotation() != rb->freezeRotation) b->SetFixedRotation(rb->freezeRotation);
    if (rb->mass != e.mass) e.massDirty = true;
    if (rb->velocity != e.lastVelocity) b->SetLinearVelocity(b2Vec2(rb->velocity.x, rb->velocity.y));
    if (rb->angularVelocity != e.lastAngular) b->SetAngularVelocity(rb->angularVelocity / kDegPerRad);
}

// Creates or updates the fixture of one collider. The body must already be synced, because the
// circle's centre is converted with the body's current transform.
void Box2DPhysics::syncFixture(const CircleCollider2D& col, SceneNode& node, SceneNode& bodyNode,
                               const void* bodyKey) {
    FixtureEntry& f = fixtures_[&col];
    f.seenStep = stepCount_;
    BodyEntry& be = bodies_[bodyKey];
    const glm::vec2 wc = col.worldCenter();
    // The circle may sit on a child node, so its centre is stored relative to the body: with an
    // unrotated body at (10, 0) and a circle at (12, 0) it is (2, 0).
    const b2Vec2 local = be.body->GetLocalPoint(b2Vec2(wc.x, wc.y));
    const glm::vec2 localCenter{local.x, local.y};
    const float radius = col.worldRadius();
    if (f.fixture && (f.bodyKey != bodyKey || f.radius != radius || f.localCenter != localCenter)) {
        // Shape or owner changed: Box2D shapes are immutable once attached.
        destroyFixture(f);
    }
    if (!f.fixture) {
        b2CircleShape shape;
        shape.m_radius = radius;
        shape.m_p.Set(localCenter.x, localCenter.y);
        b2FixtureDef def;
        def.shape = &shape;
        def.density = col.density;
        def.friction = col.friction;
        def.restitution = col.bounciness;
        def.isSensor = col.isTrigger;
        // The tag is owned through the fixture's user data, and whoever removes the fixture has to
        // delete it.
        auto* tag = new FixtureTag{node.handle(), bodyNode.handle(), node.layer()};
        def.userData.pointer = reinterpret_cast<uintptr_t>(tag);
        f.node = node.handle();
        f.bodyKey = bodyKey;
        f.radius = radius;
        f.localCenter = localCenter;
        f.layer = node.layer();
        f.fixture = be.body->CreateFixture(&def);
        be.massDirty = true;
        return;
    }
    if (f.fixture->IsSensor() != col.isTrigger) f.fixture->SetSensor(col.isTrigger);
    if (f.fixture->GetFriction() != col.friction) f.fixture->SetFriction(col.friction);
    if (f.fixture->GetRestitution() != col.bounciness) f.fixture->SetRestitution(col.bounciness);
    // The tag's layer is updated before Refilter, since the filter reads it when Box2D tests the
    // pairs again.
    if (f.layer != node.layer()) {
        f.layer = node.layer();
        tagOf(f.fixture)->layer = f.layer;
        f.fixture->Refilter();
    }
}

// Brings the Box2D world in line with the scene. Rigidbodies come first so that colliders find
// their bodies; then whatever was not stamped with this step's number is dropped or disabled, and
// masses are settled last.
void Box2DPhysics::collect(Engine& engine) {
    ++stepCount_;
    // One walk over the live nodes; components are told apart by their type name, which is much
    // cheaper than a dynamic_cast per component and node at every fixed step.
    engine.collectNodes(nodes_);
    colliders_.clear();
    for (SceneNode* n : nodes_) {
        if (!n || n->isTemplatePrototype() || n->destroyQueued() || !n->activeInHierarchy()) continue;
        for (const auto& c : n->components()) {
            // By content: a literal's address differs between translation units in unoptimised builds.
            const std::string_view type = c->typeName();
            if (type == Rigidbody2D::kTypeName) {
                auto* rb = static_cast<Rigidbody2D*>(c.get());
                if (!rb->simulated) continue;
                BodyEntry& e = bodyFor(rb, *n, rb);
                e.seenStep = stepCount_;
                syncBodyIn(e, rb, *n);
            } else if (type == CircleCollider2D::kTypeName) {
                auto* col = static_cast<CircleCollider2D*>(c.get());
                if (col->enabled) colliders_.push_back({n, col});
            }
        }
    }
    for (auto [n, col] : colliders_) {
        // The collider hangs on the nearest body at or above its node; without one it is static.
        SceneNode* holder = n;
        Rigidbody2D* rb = nullptr;
        for (SceneNode* s = n; s && !rb; s = s->parent().get())
            for (const auto& c : s->components())
                if (c->typeName() == Rigidbody2D::kTypeName && static_cast<Rigidbody2D*>(c.get())->simulated) {
                    holder = s;
                    rb = static_cast<Rigidbody2D*>(c.get());
                    break;
                }
        // The key decides which body the fixture belongs to. If a rigidbody appears above a static
        // collider, the key changes and syncFixture moves the fixture to the new body.
        const void* key = rb ? static_cast<const void*>(rb) : static_cast<const void*>(col);
        if (!rb) {
            BodyEntry& e = bodyFor(key, *n, nullptr);
            e.seenStep = stepCount_;
            syncBodyIn(e, nullptr, *n);
        }
        syncFixture(*col, *n, *holder, key);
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
        // Stale fixtures are already gone here. An unseen body is destroyed unless it still has a
        // fixture or its node still carries the rigidbody it is keyed by; then it is kept,
        // disabled, for a later return. The key is compared as an address and not dereferenced.
        if (e.seenStep != stepCount_) {
            bool hasFixture = false;
            for (auto& [c, f] : fixtures_) hasFixture |= f.bodyKey == it->first;
            const bool isRigidbody = e.node && e.node->get<Rigidbody2D>() == it->first;
            if (!isRigidbody && !hasFixture) {
                if (e.body) world_->DestroyBody(e.body);
                it = bodies_.erase(it);
                continue;
            }
            if (e.body && e.body->IsEnabled()) e.body->SetEnabled(false);
        }
        ++it;
    }
    // Mass is applied after all fixture changes, because creating or destroying one resets it. One
    // pass per body then covers any number of changes.
    for (auto& [key, e] : bodies_) {
        if (e.seenStep != stepCount_ || !e.massDirty) continue;
        applyMass(e, e.node ? e.node->get<Rigidbody2D>() : nullptr);
    }
}

// Advances the simulation by dt seconds and appends the contacts that began to the caller's list,
// leaving earlier entries in place.
void Box2DPhysics::step(Engine& engine, float dt, std::vector<ContactEvent>& contacts) {
    ensureWorld();
    // The layer filter asks the engine during the world step, so this has to be set before it.
    engine_ = &engine;
    collect(engine);
    for (auto& [rb, force] : pendingForces_) {
        auto it = bodies_.find(rb);
        if (it != bodies_.end() && it->second.body && it->second.body->IsEnabled())
            it->second.body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    }
    // Forces last for one step; those whose body is missing or disabled are dropped too.
    pendingForces_.clear();
    listener_->begun.clear();
    // 8 velocity and 3 position iterations of the solver.
    world_->Step(dt, 8, 3);
    for (auto& [key, e] : bodies_) {
        if (e.seenStep != stepCount_ || !e.body || !e.node) continue;
        b2Body* b = e.body;
        // Bodies keyed by a collider are static, so past this check the key is a Rigidbody2D and
        // the cast below holds.
        if (b->GetType() == b2_staticBody) continue;
        auto* rb = static_cast<Rigidbody2D*>(const_cast<void*>(key));
        SceneNode& n = *e.node;
        const b2Vec2 p = b->GetPosition();
        const bool root = !n.parent();
        const glm::vec3 old = e.lastPosition;
        // The simulation has no depth, so the node keeps its old z.
        if (p.x != old.x || p.y != old.y) n.setPosition({p.x, p.y, old.z});
        if (!b->IsFixedRotation()) {
            // Only the turn since the last exchange is applied, about the world's z axis, which
            // keeps any x or y tilt of the node. A difference of a full turn leaves the
            // orientation the same.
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
        // Storing the written values lets the next syncBodyIn tell a script's change from the
        // solver's result.
        e.lastVelocity = rb->velocity;
        e.lastAngular = rb->angularVelocity;
    }
    contacts.insert(contacts.end(), listener_->begun.begin(), listener_->begun.end());
    listener_->begun.clear();
}

} // namespace engine
