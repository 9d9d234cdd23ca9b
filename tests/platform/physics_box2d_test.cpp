// Box2D physics through the engine's frame: forces and impulses, gravity scale, triggers that turn
// solid, the layer matrix, contact delivery to both sides, and node changes inside contact hooks.
#include "platform/compose/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_box2d.h"
#include "platform/physics/physics_components.h"
#include "support/temp_dir.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

// Appends every contact hook it gets to a shared list ("node<-other:kind").
class ContactLog : public SceneScript {
public:
    // Points to the fixture's list and must be set before the first contact, because record() uses
    // it without a check. The fixtures set it as they add the script.
    std::vector<std::string>* log = nullptr;
    bool destroySelfOnHit = false;
    bool spawnOnHit = false;
    void onCollisionEnter2D(Node other) override { record(other, "collision"); }
    void onTriggerEnter2D(Node other) override { record(other, "trigger"); }

private:
    // The entry is written first, since it needs the node's name; only then may the node be
    // destroyed.
    void record(Node other, const char* kind) {
        log->push_back(node()->name() + "<-" + other->name() + ":" + kind);
        if (destroySelfOnHit)
            node()->destroy();
        // Box2D does not allow bodies to be created inside its own contact callbacks, so this
        // tries whether a hook may do it. The new node is placed far away and touches nothing.
        if (spawnOnHit) {
            Node n = engine().createNode("spawned");
            n->add<Rigidbody2D>().gravityScale = 0;
            n->add<CircleCollider2D>();
            n->setPosition({50, 50, 0});
        }
    }
};

class Physics2D : public ::testing::Test {
protected:
    void SetUp() override {
        auto p = std::make_unique<Box2DPhysics>();
        // Taken before the move, which leaves `p` empty. The engine owns the object; this pointer
        // is only for looking inside.
        physics = p.get();
        engine.setPhysics(std::move(p));
    }

    // A circle of radius 0.5, so two of them touch when their centres are 1 apart. Gravity is off
    // by default, so a body moves only by the velocity or force a test gives it.
    Node body(const std::string& name, glm::vec2 pos, float mass = 1.0f, float gravityScale = 0.0f) {
        Node n = engine.createNode(name);
        n->setPosition({pos, 0});
        auto& rb = n->add<Rigidbody2D>();
        rb.mass = mass;
        rb.gravityScale = gravityScale;
        n->add<CircleCollider2D>().radius = 0.5f;
        n->addScript<ContactLog>().log = &log;
        return n;
    }

    // Has a collider but no Rigidbody2D, so it stays where it is put.
    Node wall(const std::string& name, glm::vec2 pos, bool trigger) {
        Node n = engine.createNode(name);
        n->setPosition({pos, 0});
        auto& c = n->add<CircleCollider2D>();
        c.radius = 0.5f;
        c.isTrigger = trigger;
        n->addScript<ContactLog>().log = &log;
        return n;
    }

    // One frame of exactly one fixed step.
    void fixedStep(int n = 1) {
        // A step lasts 0.02 s, so ten of them are 0.2 s.
        for (int i = 0; i < n; ++i)
            engine.step(Engine::kFixedDeltaTime);
    }

    int count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }

    std::unique_ptr<Engine> owned = engine::makeEngine();
    // Within the fixture `engine` means this member, but in front of "::" it still names the
    // namespace. It is bound to `*owned`, so it has to come after it.
    Engine& engine = *owned;
    Box2DPhysics* physics = nullptr;
    std::vector<std::string> log;
};

TEST_F(Physics2D, ForceChangesVelocityOnceByForceOverMassTimesStepAndImpulseAtOnce) {
    struct Case {
        float mass;
        glm::vec2 force;
    };
    // With mass 2 and force (10, -4), one step adds (5, -2) * 0.02 = (0.1, -0.04). The same values
    // as an impulse add the full (5, -2) without the step length, so x goes from 0.1 to 5.1.
    for (const Case& c : {Case{1, {10, 0}}, Case{2, {10, -4}}, Case{40, {-2000, 800}}}) {
        Node n = body("b", {0, 0}, c.mass);
        fixedStep(); // the body exists in the world
        auto& rb = n->require<Rigidbody2D>();
        rb.addForce(c.force);
        EXPECT_EQ(rb.velocity, glm::vec2(0)) << "a force waits for the step";
        fixedStep();
        const glm::vec2 want = c.force / c.mass * 0.02f;
        EXPECT_NEAR(rb.velocity.x, want.x, 1e-4f) << "mass " << c.mass;
        EXPECT_NEAR(rb.velocity.y, want.y, 1e-4f) << "mass " << c.mass;
        fixedStep();
        EXPECT_NEAR(rb.velocity.x, want.x, 1e-4f) << "applied once only";

        rb.addForce(c.force, ForceMode2D::Impulse);
        EXPECT_NEAR(rb.velocity.x, want.x + c.force.x / c.mass, 1e-3f) << "an impulse acts at once";
        n->destroy();
        // A destroyed node goes at the end of a frame. This step clears it away before the next
        // case puts a body in the same place.
        fixedStep();
    }
}

TEST_F(Physics2D, GravityScaleZeroAndOne) {
    Node still = body("still", {-5, 0}, 1, 0.0f);
    Node falling = body("falling", {5, 0}, 1, 1.0f);
    fixedStep(10);
    EXPECT_FLOAT_EQ(still->position().y, 0.0f);
    // Ten steps of 0.02 s give a speed of 9.81 * 0.2 = 1.962. The fall adds up to about 0.22,
    // clearly past the 0.1 checked below.
    EXPECT_NEAR(falling->require<Rigidbody2D>().velocity.y, -9.81f * 0.2f, 1e-3f);
    EXPECT_LT(falling->position().y, -0.1f);
}

TEST_F(Physics2D, TriggerReportsBothSidesThenTurnsSolid) {
    Node spot = wall("spot", {0, 0}, true);
    Node item = body("item", {0, 2}, 1, 0);
    item->require<Rigidbody2D>().velocity = {0, -5};
    fixedStep(30);
    // The two overlap for about 20 steps, as the item crosses 2 units at 0.1 a step, yet each side
    // hears of one entry.
    EXPECT_EQ(count("spot<-item:trigger"), 1);
    EXPECT_EQ(count("item<-spot:trigger"), 1);
    EXPECT_LT(item->position().y, -1.0f) << "a trigger lets bodies through";

    // Turned solid: the next body bounces off it instead.
    spot->require<CircleCollider2D>().isTrigger = false;
    Node player = body("player", {0, 2}, 1, 0);
    player->require<Rigidbody2D>().velocity = {0, -5};
    fixedStep(30);
    EXPECT_EQ(count("spot<-player:collision"), 1);
    EXPECT_EQ(count("player<-spot:collision"), 1);
    // Two circles of radius 0.5 rest with their centres 1 apart; 0.9 leaves room for a slight
    // overlap.
    EXPECT_GT(player->position().y, 0.9f) << "stopped on the solid collider";
}

TEST_F(Physics2D, LayerMatrixDecidesWhoCollides) {
    for (bool collide : {true, false}) {
        log.clear();
        engine.setLayersCollide(8, 9, collide);
        Node a = body("a", {-2, 0});
        Node b = body("b", {2, 0});
        a->setLayer(8);
        b->setLayer(9);
        // The centres start 4 apart and approach at 10 per second, so they touch after 0.3 s, or
        // 15 steps. In 40 steps each body can travel 4, so without a collision the two swap
        // places.
        a->require<Rigidbody2D>().velocity = {5, 0};
        b->require<Rigidbody2D>().velocity = {-5, 0};
        fixedStep(40);
        EXPECT_EQ(count("a<-b:collision"), collide ? 1 : 0) << "collide " << collide;
        EXPECT_EQ(count("b<-a:collision"), collide ? 1 : 0) << "collide " << collide;
        EXPECT_EQ(a->position().x < b->position().x, collide) << "they pass through when the matrix says no";
        a->destroy();
        b->destroy();
        fixedStep();
    }
    // A layer changed at run time takes effect at the next step (a captured enemy leaving the fight).
    log.clear();
    engine.setLayersCollide(8, 10, false);
    Node a = body("a", {-2, 0});
    Node b = body("b", {2, 0});
    a->setLayer(8);
    b->setLayer(8);
    // Makes both bodies while the layers are still equal, so the change below meets a body that
    // already exists.
    fixedStep();
    b->setLayer(10);
    a->require<Rigidbody2D>().velocity = {5, 0};
    fixedStep(40);
    EXPECT_TRUE(log.empty());
}

TEST_F(Physics2D, OneCollisionBeginPerContactWhileTouching) {
    Node a = body("a", {-1, 0}, 1, 0);
    Node b = body("b", {1, 0}, 1, 0);
    // Pressed together for many steps: one begin each, not one per step.
    for (int i = 0; i < 50; ++i) {
        a->require<Rigidbody2D>().addForce({20, 0});
        b->require<Rigidbody2D>().addForce({-20, 0});
        fixedStep();
    }
    // Comparing the whole list also fixes the order: a hears of the contact before b.
    EXPECT_EQ(log, (std::vector<std::string>{"a<-b:collision", "b<-a:collision"}));
}

TEST_F(Physics2D, ScalePulseWhileTouchingIsNoNewContactButComingApartIs) {
    Node a = body("a", {-1, 0}, 1, 0);
    Node b = body("b", {1, 0}, 1, 0);
    // Equal and opposite forces keep the pair pressed together without pushing it away. They act
    // for one step, so this is called before each.
    auto press = [&](float f) {
        a->require<Rigidbody2D>().addForce({f, 0});
        b->require<Rigidbody2D>().addForce({-f, 0});
    };
    // Each body has 0.5 to go at an acceleration of 20, which takes about 0.22 s, or 11 steps; 20
    // are enough to bring them together.
    for (int i = 0; i < 20; ++i) {
        press(20);
        fixedStep();
    }
    // One entry from each side; the rest of the test builds on this first touch.
    ASSERT_EQ(log.size(), 2u);
    // A pick-up pulse: the collider grows a little at every step while they stay pressed together.
    // Each change rebuilds a's fixture, and still nothing came apart.
    for (int i = 1; i <= 20; ++i) {
        a->setLocalScale(glm::vec3(1.0f + 0.01f * i, 1.0f + 0.01f * i, 1.0f));
        press(20);
        fixedStep();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a<-b:collision", "b<-a:collision"}));
    // Pulled apart, then together again: a real new touch, one begin each.
    a->require<Rigidbody2D>().velocity = {-4, 0};
    b->require<Rigidbody2D>().velocity = {4, 0};
    // 25 steps at a speed of 4 move each body 2 units, far beyond a hairline gap.
    fixedStep(25);
    a->setLocalScale(glm::vec3(1.0f));
    a->require<Rigidbody2D>().velocity = {4, 0};
    b->require<Rigidbody2D>().velocity = {-4, 0};
    fixedStep(40);
    // The first touch and the renewed one; the pulse in between added none.
    EXPECT_EQ(count("a<-b:collision"), 2);
    EXPECT_EQ(count("b<-a:collision"), 2);
}

TEST_F(Physics2D, ATouchIsNewOnlyAfterTheCollidersMovedClearlyApart) {
    // Two resting colliders set touching, then apart by `gap` for a few steps, then touching again.
    struct Case {
        // Space between the two circles, not between their centres. A gap of 0.01 is too small to
        // count as coming apart, so the next touch brings no second begin; 0.3 does count.
        float gap;
        int begins;
    };
    for (const Case& c : {Case{0.01f, 1}, Case{0.3f, 2}}) {
        SCOPED_TRACE(c.gap);
        log.clear();
        Node a = body("a", {0, 10});
        // Centres 0.99 apart against radii that add up to 1, so the two start with an overlap of
        // 0.01.
        Node b = body("b", {0.99f, 10});
        fixedStep(2);
        b->setPosition({1.0f + c.gap, 10, 0});
        // Takes away speed left from the contact, so the gap stays close to what the case asks
        // for.
        b->require<Rigidbody2D>().velocity = {};
        fixedStep(3);
        b->setPosition({0.99f, 10, 0});
        b->require<Rigidbody2D>().velocity = {};
        fixedStep(2);
        EXPECT_EQ(count("a<-b:collision"), c.begins);
        EXPECT_EQ(count("b<-a:collision"), c.begins);
        a->destroy();
        b->destroy();
        fixedStep();
    }
}

TEST_F(Physics2D, DisabledColliderAndInactiveNodeTakeNoPart) {
    Node a = body("a", {-2, 0});
    Node b = body("b", {2, 0});
    b->require<CircleCollider2D>().enabled = false;
    a->require<Rigidbody2D>().velocity = {5, 0};
    // 60 steps at a speed of 5 cover 6 units, from -2 to 4, straight through b at 2.
    fixedStep(60);
    EXPECT_TRUE(log.empty());
    EXPECT_GT(a->position().x, 2.5f) << "passed through the switched-off collider";

    Node c = body("c", {10, 0});
    c->setActive(false);
    c->require<Rigidbody2D>().velocity = {0, 5};
    fixedStep(10);
    EXPECT_FLOAT_EQ(c->position().y, 0.0f) << "an inactive node does not move";
}

TEST_F(Physics2D, DestroyAndCreateInsideContactHooks) {
    Node a = body("a", {-2, 0});
    Node b = body("b", {2, 0});
    // Both hooks answer the same contact. Destroying a in its own hook must not keep b from
    // hearing about it, nor make b's `other` unusable.
    a->script<ContactLog>()->destroySelfOnHit = true;
    b->script<ContactLog>()->spawnOnHit = true;
    a->require<Rigidbody2D>().velocity = {5, 0};
    b->require<Rigidbody2D>().velocity = {-5, 0};
    fixedStep(40);
    // The handle turns false once its node is gone.
    EXPECT_FALSE(a) << "destroyed at the end of its frame";
    EXPECT_EQ(count("b<-a:collision"), 1);
    EXPECT_EQ(count("a<-b:collision"), 1) << "both sides heard of the contact";
    Node spawned = engine.find("spawned");
    ASSERT_TRUE(spawned);
    // Counts the bodies in the physics world itself, so a body left behind by its node would be
    // noticed.
    EXPECT_EQ(physics->bodyCount(), 2u) << "b and the spawned body; a's body went with it";
}

TEST_F(Physics2D, TransformsSyncBothWays) {
    Node a = body("a", {0, 0});
    a->require<Rigidbody2D>().velocity = {1, 0};
    fixedStep(10);
    EXPECT_NEAR(a->position().x, 0.2f, 1e-3f) << "the body moves its node";
    a->setPosition({5, 5, 3});
    fixedStep();
    // The body keeps its velocity of 1 when it is moved, so one step later it is 0.02 past the new
    // place.
    EXPECT_NEAR(a->position().x, 5.02f, 1e-3f) << "a moved node teleports its body";
    EXPECT_FLOAT_EQ(a->position().z, 3.0f) << "depth is the node's own";

    // A child collider hangs on its parent's body.
    Node holder = engine.createNode("holder");
    holder->add<Rigidbody2D>().gravityScale = 0;
    Node child = engine.createNode("child", holder);
    child->setLocalPosition({0, 3, 0});
    child->add<CircleCollider2D>();
    fixedStep();
    // Looks for the holder's body by what is known of it: a circle of radius 0.5 and a position of
    // exactly (0, 0). The body of `a` is near (5, 5) by now. A child with a body of its own would
    // sit at (0, 3) and not be found.
    b2Body* hb = nullptr;
    for (b2Body* bb = physics->world()->GetBodyList(); bb; bb = bb->GetNext())
        if (bb->GetFixtureList() && std::abs(bb->GetFixtureList()->GetShape()->m_radius - 0.5f) < 1e-6f &&
            bb->GetPosition().x == 0.0f && bb->GetPosition().y == 0.0f)
            hb = bb;
    ASSERT_NE(hb, nullptr);
    // The circle's centre is relative to the body, so the child's local offset of 3 must be found
    // in the shape.
    EXPECT_NEAR(static_cast<b2CircleShape*>(hb->GetFixtureList()->GetShape())->m_p.y, 3.0f, 1e-5f);
}

TEST_F(Physics2D, BodyAtRestCarriedByItsNodeStillMeetsATrigger) {
    // A captured bug hops, stops, and is then flown to the cage by moving its node.
    Node cage = wall("cage", {0, 4}, true);
    Node bug = body("bug", {0, 0});
    fixedStep(60); // well past the time a resting body falls asleep
    // Carries the bug 0.5 per step up to the cage's centre at 4, and at 3.5 the circles clearly
    // overlap. Box2D skips a contact when neither body is both awake and movable, so moving the
    // node has to wake the bug for the trigger to be reported.
    for (int k = 1; k <= 8; ++k) {
        bug->setPosition({0, 0.5f * static_cast<float>(k), 0});
        fixedStep();
    }
    EXPECT_EQ(count("cage<-bug:trigger"), 1);
    EXPECT_EQ(count("bug<-cage:trigger"), 1);
}

// Box and edge colliders as the scene files give them: read from a template, shaped by the node's
// scale and rotation, solid from both sides, triggers, bounciness.
class Colliders2D : public ::testing::Test {
protected:
    Colliders2D() {
        Log::setStderrEnabled(false);
        EngineConfig cfg;
        // The temporary folder is the only asset root, so place() can write a template there and
        // load it by name.
        cfg.assetRoots = {dir.path()};
        eng = engine::makeEngine(std::move(cfg));
    }
    ~Colliders2D() override {
        // The engine goes first, while the list its scripts write to and the asset folder still
        // exist, and before standard error is turned on again.
        eng.reset();
        Log::setStderrEnabled(true);
    }
    // A static node made from `json` (one template file per call); a copy starts at the origin, unturned.
    Node place(const std::string& json, glm::vec2 pos = {0, 0}, float degrees = 0) {
        // A new name for each call, because loading a name again gives the prototype already
        // loaded, and with it the earlier shape.
        const std::string name = "Shape" + std::to_string(++made);
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // it is loaded.
        std::ofstream(dir.path() / (name + ".node.json")) << json;
        Node n = eng->instantiate(eng->resources().loadTemplate(name));
        n->setPosition({pos, 0});
        n->setRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
        return n;
    }
    // Without gravity or rotation the ball keeps its velocity until it hits something, so its
    // resting place depends on the collider alone.
    Node ball(glm::vec2 pos, glm::vec2 velocity) {
        Node n = eng->createNode("ball");
        n->setPosition({pos, 0});
        auto& rb = n->add<Rigidbody2D>();
        rb.gravityScale = 0;
        rb.velocity = velocity;
        rb.freezeRotation = true;
        n->add<CircleCollider2D>().radius = 0.5f;
        n->addScript<ContactLog>().log = &log;
        return n;
    }
    void fixedSteps(int n) {
        for (int i = 0; i < n; ++i)
            eng->step(Engine::kFixedDeltaTime);
    }
    int count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }

    testsupport::TempDir dir{"bugsling-colliders"};
    std::unique_ptr<Engine> eng;
    std::vector<std::string> log;
    int made = 0;
};

TEST_F(Colliders2D, BoxesAndEdgesStopABallFromAboveAndBelow) {
    // The ball's centre rests 0.5 above the top of the shape. A box of height 1 ends at 0.5, which
    // gives 1.0; an edge has no thickness, which gives 0.5.
    struct Case {
        const char* what;
        const char* json;
        float degrees;
        float restAbove; // ball centre once it lies on the shape coming down
    };
    // The first three boxes end up 1 high: 0.5 scaled by 2 is 1, and a 1 by 4 box turned by 90
    // degrees lies flat. The repeated point in the chain must change nothing, although Box2D does
    // not accept equal neighbours in a chain.
    const Case cases[] = {
        {"box", R"({"components": [{"type": "BoxCollider2D", "size": [4, 1]}]})", 0, 1.0f},
        {"box scaled by its node",
         R"({"scale": [2, 2], "components": [{"type": "BoxCollider2D", "size": [2, 0.5]}]})", 0, 1.0f},
        {"box turned by its node", R"({"components": [{"type": "BoxCollider2D", "size": [1, 4]}]})", 90,
         1.0f},
        {"box offset", R"({"components": [{"type": "BoxCollider2D", "size": [4, 1], "offset": [0, 1]}]})", 0,
         2.0f},
        {"segment", R"({"components": [{"type": "EdgeCollider2D", "points": [[-2, 0], [2, 0]]}]})", 0, 0.5f},
        {"chain with a repeated point",
         R"({"components": [{"type": "EdgeCollider2D", "points": [[-3, 0], [-1, 0], [-1, 0], [1, 0], [3, 0]]}]})",
         0, 0.5f},
    };
    for (const Case& c : cases) {
        Node shape = place(c.json, {0, 0}, c.degrees);
        Node above = ball({0, 4}, {0, -5});
        Node below = ball({0, -4}, {0, 5});
        // 75 steps at 0.1 could carry a ball 7.5 units, well past the shape. The upper one needs
        // about 30 to reach a top at 0.5, and the rest let it settle.
        fixedSteps(75);
        const float restBelow = c.restAbove == 2.0f ? 0.0f : -c.restAbove; // the offset box spans 0.5 .. 1.5
        EXPECT_NEAR(above->position().y, c.restAbove, 0.03f) << c.what;
        EXPECT_NEAR(below->position().y, restBelow, 0.03f) << c.what << ": solid from below too";
        EXPECT_NEAR(above->require<Rigidbody2D>().velocity.y, 0.0f, 0.05f) << c.what;
        // Both balls have the same name, so two entries mean one begin for each.
        EXPECT_EQ(count("ball<-" + shape->name() + ":collision"), 2) << c.what;
        for (Node* n : {&shape, &above, &below})
            (*n)->destroy();
        // Lets the three nodes go and then clears the list, so the next case counts from zero.
        fixedSteps(1);
        log.clear();
    }
}

TEST_F(Colliders2D, TriggerBoxLetsThroughAndBouncyBoxSendsBack) {
    Node gate = place(
        R"({"name": "gate", "components": [{"type": "BoxCollider2D", "size": [4, 1], "isTrigger": true}]})");
    Node wall = place(
        R"({"name": "wall", "components": [{"type": "BoxCollider2D", "size": [1, 6], "bounciness": 1}]})",
        {10, 0});
    Node through = ball({0, 3}, {0, -6});
    Node back = ball({7, 0}, {6, 0});
    // In 1.2 s the free ball falls from 3 to about -4.2. The other meets the wall's face at 9.5
    // with its centre at 9 after 0.33 s, and is back near 3.8 at the end.
    fixedSteps(60);
    EXPECT_LT(through->position().y, -2.0f) << "a trigger lets the ball pass";
    EXPECT_EQ(count("ball<-" + gate->name() + ":trigger"), 1);
    EXPECT_EQ(count("ball<-" + wall->name() + ":collision"), 1);
    EXPECT_NEAR(back->require<Rigidbody2D>().velocity.x, -6.0f, 0.1f) << "a bounciness of 1 keeps the speed";
    EXPECT_LT(back->position().x, 7.0f);
}

TEST_F(Colliders2D, ShapeChangesTakeEffectAtTheNextStep) {
    Node shape = place(R"({"components": [{"type": "BoxCollider2D", "size": [4, 1]}]})");
    // Makes the body with the old size first; otherwise the change below would be part of its
    // first build.
    fixedSteps(1);
    // Grown after its body was made: the ball must rest on the new top.
    shape->require<BoxCollider2D>().size = {4, 3};
    Node above = ball({0, 4}, {0, -5});
    fixedSteps(60);
    // The box now ends at 1.5, and the radius of 0.5 puts the ball's centre at 2; on the old size
    // it would rest at 1.
    EXPECT_NEAR(above->position().y, 2.0f, 0.03f);
    // An edge with all its points in one place has no body part and lets the ball fall through.
    Node dot =
        place(R"({"components": [{"type": "EdgeCollider2D", "points": [[0, 0], [0.001, 0]]}]})", {6, 0});
    // The two points are only 0.001 apart, less than Box2D's linear slop of 0.005. With nothing in
    // the way, the ball falls 6 units in 60 steps, from 3 to about -3.
    Node falling = ball({6, 3}, {0, -5});
    fixedSteps(60);
    EXPECT_LT(falling->position().y, -2.0f);
}

} // namespace
} // namespace engine
