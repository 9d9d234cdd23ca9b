// Physics values Box2D cannot take: a scene or template that holds one is refused when it is built,
// with the file, the node and the value named; values a script sets while the game runs never reach
// Box2D's assertions (which end the process), and the body stays out until they make sense again.
#include "platform/compose/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/core/errors.h"
#include "platform/core/log.h"
#include "platform/physics/physics_box2d.h"
#include "platform/physics/physics_components.h"
#include "support/test_assets.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// Puts bad numbers into the engine's physics by two routes and watches what comes out. The first
// test loads fixture scenes, each of which must end in a SceneLoadError whose text names the
// culprit. The other two build small scenes in code, spoil them between fixed steps, then look at
// node positions, the log or Box2D's own bodies. A step comes before the spoiling, so the change
// meets a simulation that is already running.
bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(PhysicsLimits, AFileWithAValueBox2DCannotTakeIsRefusedNamingTheFileTheNodeAndTheValue) {
    struct Case {
        const char* scene;
        std::vector<const char*> said; // besides the scene's own name
    };
    // The fragments are searched for as plain text, numbers included, so a change to how messages
    // print floats (1e+30, inf) fails these cases even while the scenes are still refused.
    const std::vector<Case> cases = {
        {"negative_drag", {"node \"Beetle\"", "Rigidbody2D", "\"drag\" is -1"}},
        {"negative_angular_drag", {"node \"Beetle\"", "\"angularDrag\" is -0.5"}},
        {"parent_scaled_to_zero", {"node \"Cage/Beetle\"", "parent \"Cage\" is [0, 0, 0]"}},
        {"wide_box_without_mass", {"node \"Beetle\"", "BoxCollider2D", "\"size\" is [1e+30, 1]"}},
        {"far_position", {"node \"Beetle\"", "world position is [1e+30, 0]"}},
        {"position_beyond_float", {"node \"Beetle\"", "position is [inf, 0, 0]"}},
        {"far_collider_child", {"node \"Beetle/Horn\"", "CircleCollider2D", "world centre is [1e+30, 0]"}},
        {"far_offset", {"node \"Beetle\"", "\"offset\" is [1e+30, 0]"}},
        {"negative_radius", {"node \"Beetle\"", "\"radius\" is -1"}},
        {"negative_density", {"node \"Beetle\"", "\"density\" is -2"}},
        {"huge_scale", {"node \"Beetle\"", "world radius is 5e+29"}},
        {"far_edge_point", {"node \"Wall\"", "EdgeCollider2D", "is [1e+30, 0]"}},
        {"infinite_gravity_scale", {"node \"Beetle\"", "\"gravityScale\" is inf"}},
        {"template_placed_far", {"node \"Field/Boss\"", "world position is [1e+30, 0]"}},
        {"template_with_negative_drag",
         {"template \"test/refused_drag\"", "node \"refused_drag/Body\"", "\"drag\" is -3"}},
    };
    Log::setStderrEnabled(false);
    EngineConfig cfg =
        testsupport::testEngineConfig(std::filesystem::path(BUGSLING_SOURCE_DIR) / "tests/fixtures/refused");
    // One engine serves all the cases, so anything a refused scene left behind would carry over
    // into the next load.
    auto eng = makeEngine(std::move(cfg));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        std::string message;
        // The message stays empty when load returns normally, which the check below reads as "not
        // refused". An exception of another type is not caught here and fails the test.
        try {
            eng->scenes().load(c.scene);
        } catch (const SceneLoadError& e) {
            message = e.what();
        }
        ASSERT_FALSE(message.empty()) << "the scene is refused";
        EXPECT_NE(message.find(std::string("scene \"") + c.scene + "\""), std::string::npos) << message;
        for (const char* s : c.said)
            EXPECT_NE(message.find(s), std::string::npos) << message;
        EXPECT_TRUE(eng->sceneRoots().empty()) << "nothing of it is left";
        // A refused load must leave the engine usable: stepping now would run into any body left
        // half built.
        eng->step(Engine::kFixedDeltaTime);
    }
    Log::setStderrEnabled(true);
}

// Values set while the game runs: each case spoils one thing of a falling ball (or of its parent)
// after a first step and makes sure the world goes on stepping, nothing turns into a number that is
// none, and the ball beside it still falls.
TEST(PhysicsLimits, ValuesSetWhileTheGameRunsNeverReachBox2DUnchecked) {
    struct Case {
        const char* what;
        // Takes both nodes because one case spoils the parent and leaves the ball's own values
        // alone.
        std::function<void(SceneNode& ball, SceneNode& parent)> spoil;
    };
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {"negative drags",
         [](SceneNode& b, SceneNode&) {
             b.require<Rigidbody2D>().drag = -5;
             b.require<Rigidbody2D>().angularDrag = -5;
         }},
        {"parent scaled to 0", [](SceneNode&, SceneNode& p) { p.setLocalScale(glm::vec3(0)); }},
        {"box 1e30 wide with mass 0",
         [](SceneNode& b, SceneNode&) {
             b.require<Rigidbody2D>().mass = 0;
             b.add<BoxCollider2D>().size = {1e30f, 1};
         }},
        {"position 1e30",
         [](SceneNode& b, SceneNode&) {
             // 1e30 is a finite float, so a test for NaN and infinity alone lets it through. Its
             // square, 1e60, is past the largest float (about 3.4e38) and becomes infinite.
             b.setPosition({1e30f, 0, 0});
         }},
        {"position not a number",
         [](SceneNode& b, SceneNode&) {
             b.setPosition({kNaN, 0, 0});
         }},
        {"collider far from a small body",
         [](SceneNode& b, SceneNode&) {
             // Box2D's inertia about the centre cancels to nothing in floats.
             b.require<CircleCollider2D>().offset = {4000, 0};
             // The offset squared is 1.6e7, where neighbouring floats are 1 apart. The circle's
             // own share per unit of mass, half the radius squared, is 0.00005, so it is lost in
             // the sum, and taking the offset's part away again leaves nothing of it.
             b.require<CircleCollider2D>().radius = 0.01f;
         }},
        {"box far from its body",
         [](SceneNode& b, SceneNode&) {
             b.add<BoxCollider2D>().offset = {0, 5e5f};
         }},
        {"negative radius", [](SceneNode& b, SceneNode&) { b.require<CircleCollider2D>().radius = -1; }},
        {"mass and velocity not numbers",
         [](SceneNode& b, SceneNode&) {
             // NaN compares false with everything, so a check written as "mass <= 0" does not
             // catch it.
             b.require<Rigidbody2D>().mass = kNaN;
             b.require<Rigidbody2D>().velocity = {kInf, kNaN};
             b.require<Rigidbody2D>().angularVelocity = kInf;
         }},
        {"infinite gravity scale and force",
         [](SceneNode& b, SceneNode&) {
             b.require<Rigidbody2D>().gravityScale = kInf;
             b.require<Rigidbody2D>().addForce({kInf, 0});
         }},
        {"negative density, friction and bounciness",
         [](SceneNode& b, SceneNode&) {
             auto& c = b.add<BoxCollider2D>();
             c.density = -1;
             c.friction = -1;
             c.bounciness = kNaN;
         }},
        {"scale 1e30", [](SceneNode& b, SceneNode&) { b.setLocalScale(glm::vec3(1e30f)); }},
    };
    Log::setStderrEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh engine for each case keeps one case's spoiled values out of the next.
        auto eng = makeEngine();
        Node parent = eng->createNode("Cage");
        parent->setPosition({0, 3, 0});
        Node ball = eng->createNode("Beetle");
        ball->setParent(parent, false);
        ball->add<Rigidbody2D>();
        ball->add<CircleCollider2D>().radius = 0.5f;
        Node other = eng->createNode("Other");
        // Set 5 units aside from the cage's x of 0, to fall on its own as the witness that the
        // world still steps.
        other->setPosition({5, 0, 0});
        other->add<Rigidbody2D>();
        other->add<CircleCollider2D>();
        eng->step(Engine::kFixedDeltaTime);
        c.spoil(*ball, *parent);
        for (int i = 0; i < 20; ++i)
            eng->step(Engine::kFixedDeltaTime);
        // The ball's own position is not checked, since one case writes NaN into it.
        EXPECT_TRUE(finite(parent->position()));
        EXPECT_TRUE(finite(other->position()));
        EXPECT_LT(other->position().y, -0.05f) << "the world goes on";
        // The cast gets from the engine's physics to the Box2D world, whose bodies can hold bad
        // numbers that node positions do not show.
        auto* box2d = dynamic_cast<Box2DPhysics*>(&eng->physics());
        ASSERT_TRUE(box2d);
        for (b2Body* b = box2d->world()->GetBodyList(); b; b = b->GetNext()) {
            EXPECT_TRUE(b->GetPosition().IsValid());
            EXPECT_TRUE(b->GetLinearVelocity().IsValid());
            // Zero inertia passes; NaN fails both halves of the test.
            EXPECT_TRUE(std::isfinite(b->GetInertia()) && b->GetInertia() >= 0);
        }
    }
    Log::setStderrEnabled(true);
}

// Follows one ball through a step at the origin, five steps out of reach and five more after its
// return. The log is captured to see that the error names the node.
TEST(PhysicsLimits, ABodyMovedOutOfReachSitsOutAndComesBackWhenMovedBack) {
    LogCapture log;
    Log::setStderrEnabled(false);
    auto eng = makeEngine();
    Node ball = eng->createNode("Beetle");
    ball->add<Rigidbody2D>();
    ball->add<CircleCollider2D>();
    eng->step(Engine::kFixedDeltaTime);
    // Finite and far below 1e30, so it is the distance that puts the body out, not an unusable
    // number.
    ball->setPosition({2e6f, 0, 0});
    for (int i = 0; i < 5; ++i)
        eng->step(Engine::kFixedDeltaTime);
    // Exact equality holds because nothing may write the position. Since y is 0 here, even a tiny
    // fall would show.
    EXPECT_EQ(ball->position(), glm::vec3(2e6f, 0, 0)) << "it does not move while out of reach";
    EXPECT_TRUE(log.contains(LogLevel::Error, "node \"Beetle\" is out of reach"));
    ball->setPosition({0, 0, 0});
    for (int i = 0; i < 5; ++i)
        eng->step(Engine::kFixedDeltaTime);
    EXPECT_LT(ball->position().y, -0.01f) << "back in reach, it falls again";
    Log::setStderrEnabled(true);
}

} // namespace
} // namespace engine
