#pragma once
// 2D physics on Box2D. One b2World per loaded scene (dropped when the scene unloads); bodies and
// fixtures are made lazily from the Rigidbody2D and collider data (circle, box, edge) at each fixed
// step, the node
// transforms and velocities are synced both ways around the step, and contacts that begin during a
// step are queued by the listener and handed to the engine after it, so scripts may create and
// destroy nodes in their contact hooks while the world is unlocked.
#include "platform/core/backends.h"
#include "platform/physics/physics_components.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class b2World;
class b2Body;
class b2Fixture;

namespace engine {

struct FixtureTag;

class Box2DPhysics : public Physics {
public:
    explicit Box2DPhysics(glm::vec2 gravity = {0.0f, -9.81f});
    ~Box2DPhysics() override;

    void step(Engine& engine, float dt, std::vector<ContactEvent>& contacts) override;
    void addForce(Rigidbody2D& body, glm::vec2 force, ForceMode2D mode) override;
    void freshTouches(Rigidbody2D& body) override;
    void componentRemoved(Component& c) override;
    void nodeDestroyed(SceneNode& n) override;
    void sceneUnloaded() override;

    void setGravity(glm::vec2 g);
    glm::vec2 gravity() const { return gravity_; }
    // The layer collision matrix is the engine's (assets/project.json).
    bool layersCollide(int a, int b) const;

    // For tests and benchmarks.
    b2World* world() const { return world_.get(); }
    std::size_t bodyCount() const { return bodies_.size(); }

    class ContactQueue;
    class LayerFilter;

private:
    struct BodyEntry {
        Node node;
        b2Body* body = nullptr;
        glm::vec3 lastPosition{0.0f}; // node position as we left it after the last step
        glm::quat lastRotation{1, 0, 0, 0};
        glm::vec2 lastVelocity{0.0f};
        float lastAngular = 0.0f;
        float mass = -1.0f;
        bool massDirty = true;
        bool outOfReach = false; // switched off while its node is beyond what Box2D can take
        std::uint64_t seenStep = 0;
    };
    // One collider's part of its body: a circle or a box is one fixture, an edge one per segment
    // (Box2D's chains collide from one side only, our edges from both).
    struct FixtureEntry {
        Node node;
        const void* bodyKey = nullptr; // the BodyEntry key it hangs on
        std::vector<b2Fixture*> fixtures;
        FixtureTag* tag = nullptr; // shared by the fixtures, ours to free
        bool built = false;
        std::vector<float> geometry; // the shape in body space it was built from
        int layer = 0;
        bool refused = false; // its shape was beyond what Box2D can take (logged once)
        std::uint64_t seenStep = 0;
    };
    struct ColliderRef {
        SceneNode* node;
        const Component* component;
        const Collider2D* collider;
    };

    void ensureWorld();
    void collect(Engine& engine);
    BodyEntry& bodyFor(const void* key, SceneNode& node, const Rigidbody2D* rb);
    void syncBodyIn(BodyEntry& e, const Rigidbody2D* rb, SceneNode& node);
    void syncFixture(const ColliderRef& c, SceneNode& bodyNode, const void* bodyKey);
    void buildFixtures(FixtureEntry& f, const ColliderRef& c, BodyEntry& be);
    void destroyFixture(FixtureEntry& f);
    // Notes the pairs the fixtures of `f` touch, before they are rebuilt (see ContactQueue).
    void carryTouches(const FixtureEntry& f);
    // Before a body goes: its fixtures are no longer watched for coming apart.
    void forgetBody(b2Body* b);
    void destroyBody(const void* key);
    void applyMass(BodyEntry& e, const Rigidbody2D* rb);

    glm::vec2 gravity_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactQueue> listener_;
    std::unique_ptr<LayerFilter> filter_;
    // Keyed by the Rigidbody2D, or by the collider for a collider without any body (a static one).
    std::unordered_map<const void*, BodyEntry> bodies_;
    std::unordered_map<const Component*, FixtureEntry> fixtures_;
    std::unordered_map<const Rigidbody2D*, glm::vec2> pendingForces_;
    // Bodies whose touches begin again at the next step (freshTouches): their fixtures are rebuilt.
    std::vector<const Rigidbody2D*> freshTouches_;
    Engine* engine_ = nullptr;
    // Scratch of each step, kept to spare the allocations.
    std::vector<SceneNode*> nodes_;
    std::vector<ColliderRef> colliders_;
    std::vector<float> shapeScratch_;
    std::uint64_t stepCount_ = 0;
};

} // namespace engine
