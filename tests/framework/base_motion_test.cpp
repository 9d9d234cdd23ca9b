// Angles, facing, forces, blinking, frame swaps, materials and the picture download of Base.
#include "base_probe.h"
#include "support/frame_wait.h"
#include "support/game_fixture.h"
#include "support/https_test_server.h"
#include "support/temp_dir.h"
#include "support/test_assets.h"

#include "platform/services/http_client.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>

using basetest::Probe;
using engine::Color;
using engine::Node;

namespace {

// The turn about z of a rotation, in degrees from -180 to 180.
float zDegrees(glm::quat q) {
    // Turns the x axis by the rotation and measures where it lands. A quarter turn moves it to (0,
    // 1), and atan2(1, 0) is 90 degrees.
    const glm::vec3 x = q * glm::vec3(1.f, 0.f, 0.f);
    return glm::degrees(std::atan2(x.y, x.x));
}

// The difference of two angles, folded into -180 to 180.
float turnBetween(float a, float b) {
    // fmod leaves a value strictly between -360 and 360, so one correction is enough. For 170 and
    // -170 the difference is 340, which folds to -20; for 180 and -180 it is 0.
    float d = std::fmod(a - b, 360.f);
    if (d > 180.f)
        d -= 360.f;
    if (d < -180.f)
        d += 360.f;
    return d;
}

// Gives each test a small scene with a started Probe script and helpers that build nodes. Assets
// come from a scratch directory, so a test can write the files it needs.
class BaseMotion : public testsupport::GameTest {
protected:
    engine::EngineConfig config() override { return testsupport::testEngineConfig(scratch.path()); }
    // The base set-up goes first, as the lines after it use the engine. The script type is
    // registered before the scene is loaded and before a Probe is added.
    void SetUp() override {
        GameTest::SetUp();
        basetest::registerProbe();
        loadScene("test_base_min");
        probe = &eng->createNode("Probe")->addScript<Probe>();
        // One frame lets the new script start before a test calls it.
        frames(1);
    }
    Node at(const std::string& name, glm::vec3 p) {
        Node n = eng->createNode(name);
        n->setPosition(p);
        return n;
    }
    // Gravity is off, so a velocity seen in a test comes from the call under test and not from
    // falling during the frames.
    Node withBody(const std::string& name, glm::vec3 p) {
        Node n = at(name, p);
        n->add<engine::Rigidbody2D>().gravityScale = 0.f;
        return n;
    }
    Node sprite(const std::string& name, Color c = Color::white()) {
        Node n = eng->createNode(name);
        n->add<engine::SpriteRenderer>().color = c;
        return n;
    }
    // Creates the folders on the way, since an output stream does not. The file is closed when the
    // statement ends, so it can be loaded right after.
    void writeAsset(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((scratch.path() / rel).parent_path());
        std::ofstream(scratch.path() / rel, std::ios::binary) << text;
    }

    testsupport::TempDir scratch{"bugsling-base-motion"};
    // Points at the script owned by the node "Probe"; it is valid as long as that node lives.
    Probe* probe = nullptr;
};

// Checks the plain angle in its three forms against one table. Equal points give 0 and not an
// error, and straight down is -90, not 270.
TEST_F(BaseMotion, DirectionAnglesCountCounterClockwiseFromTheRight) {
    struct Case {
        glm::vec2 to;
        float degrees;
    } cases[] = {{{1, 0}, 0}, {{0, 1}, 90}, {{-1, 0}, 180}, {{0, -1}, -90}, {{1, 1}, 45}, {{0, 0}, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(probe->Get角度(glm::vec2(0, 0), c.to), c.degrees, 1e-4f) << c.to.x << "," << c.to.y;
        EXPECT_EQ(probe->Get角度(c.to.x, c.to.y), probe->Get角度(glm::vec2(0, 0), c.to));
        // Starts from (2, 3) to show that the difference of the points counts, not their place.
        EXPECT_NEAR(probe->GetAngle(glm::vec2(2, 3), glm::vec2(2, 3) + c.to), c.degrees, 1e-4f);
    }
    EXPECT_NEAR(probe->GetAngle(at("A", {1, 1, 5}), at("B", {1, 3, -2})), 90.f, 1e-4f)
        << "depth plays no part";
    // An empty node as start gives 0.
    EXPECT_EQ(probe->GetAngle(Node{}, at("C", {0, 0, 0})), 0.f);
}

// The sprite's up axis is the one that faces, so the set angle is the plain direction minus 90. A
// target at (3, 0) has direction 0 and gives -90; a target on the same spot gives the same.
TEST_F(BaseMotion, FacingPointsTheUpAxisAtTheTarget) {
    struct Case {
        glm::vec3 trg;
        float degrees;
    } cases[] = {
        {{0, 4, 0}, 0},    {{3, 0, 0}, -90}, {{-2, 0, 0}, 90},
        {{0, -1, 0}, 180}, {{0, 0, 0}, -90}, {{0, 0, 5}, -90},
    };
    Node my = at("My", {0, 0, 0});
    for (const Case& c : cases) {
        Node trg = at("T", c.trg);
        probe->target向き(my, trg);
        const float set = zDegrees(my->localRotation());
        // Compared through turnBetween because a target straight below gives -90 - 90 = -180,
        // which is the same turn as the 180 in the table.
        EXPECT_NEAR(turnBetween(set, c.degrees), 0.f, 1e-3f) << c.trg.x << "," << c.trg.y;
        EXPECT_NEAR(turnBetween(zDegrees(probe->target向きRotation(my, c.trg)), set), 0.f, 1e-3f);
        EXPECT_NEAR(turnBetween(zDegrees(probe->getRotation(my, trg)), set), 0.f, 1e-3f);
        probe->target向き(my, c.trg, 30.f);
        // With an offset the result is the direction minus that offset, in place of the fixed 90.
        // For the target straight above, set is 0 and the new angle is 0 + 90 - 30 = 60.
        EXPECT_NEAR(turnBetween(zDegrees(my->localRotation()), set + 90.f - 30.f), 0.f, 1e-3f);
    }
    probe->target向きFloatJoyStick(my, 1.f, 0.f);
    EXPECT_NEAR(zDegrees(my->localRotation()), -90.f, 1e-3f);
}

TEST_F(BaseMotion, TurnScaledByTheFrameTimeAndTheLoggedStickAngle) {
    frames(1, 0.02f);
    Node my = at("My", {0, 0, 0});
    probe->target向きDt(my, glm::vec3(-1, 0, 0));
    // Facing (-1, 0) means 180 - 90 = 90 degrees, and times the frame's 0.02 s that is 1.8. The
    // angle is scaled, so the node does not end up facing the target.
    EXPECT_NEAR(zDegrees(my->localRotation()), 1.8f, 1e-4f);

    // Emptied so that the line found below was written by the next call.
    log.clear();
    probe->target向きFloatJoyStick２(my, 0.f, 0.5f);
    EXPECT_THAT(log.texts(), ::testing::Contains("0:0.5 = ang:0"));
    // A stick pushed straight up has direction 90 and so facing 0. The rotation is set outright,
    // replacing the 1.8 from before.
    EXPECT_NEAR(zDegrees(my->localRotation()), 0.f, 1e-4f);
}

TEST_F(BaseMotion, PointsAheadAndAlongTheLineToAnotherNode) {
    Node my = at("My", {1, 1, 3});
    // Angle 0 means up here, so two units ahead of (1, 1) is (1, 3); 90 degrees counts to the
    // left.
    const glm::vec3 ahead = probe->toMove先(my, 0.f, 2.f);
    EXPECT_NEAR(ahead.x, 1.f, 1e-5f);
    EXPECT_NEAR(ahead.y, 3.f, 1e-5f);
    EXPECT_EQ(ahead.z, 3.f) << "z stays the node's";
    const glm::vec3 left = probe->toMove先(my, 90.f, 1.f);
    EXPECT_NEAR(left.x, 0.f, 1e-5f);
    EXPECT_NEAR(left.y, 1.f, 1e-5f);

    Node trg = at("Trg", {4, 5, 3});
    // The way to the target is (3, 4) with length 5, so ten units along it are (6, 8). This form
    // adds the node's own place (1, 1) and gives (7, 9).
    const glm::vec3 beyond = probe->Get吹っ飛び先2(my, trg, 10.f);
    EXPECT_NEAR(beyond.x, 7.f, 1e-4f);
    EXPECT_NEAR(beyond.y, 9.f, 1e-4f);
    // Returns the push alone, without the node's position added.
    const glm::vec3 push = probe->Get吹っ飛び先(my, trg, 10.f);
    EXPECT_NEAR(push.x, 6.f, 1e-4f);
    EXPECT_NEAR(push.y, 8.f, 1e-4f);
    // Two nodes on one spot have no direction; the answer is zero and not the result of dividing
    // by a zero length.
    EXPECT_EQ(probe->Get吹っ飛び先(my, at("Same", {1, 1, 3}), 10.f), glm::vec3(0.f));
}

// The power is divided by the sum of the absolute parts, not by the length: 7 towards (3, -4)
// gives 7 * 3 / 7 = 3 and -4. The parts therefore add up to the power in size.
TEST_F(BaseMotion, DashSharesThePowerBetweenTheAxes) {
    struct Case {
        glm::vec3 trg;
        float power;
        glm::vec3 want;
    } cases[] = {
        {{3, -4, 0}, 7, {3, -4, 0}},   {{0, 5, 0}, 2, {0, 2, 0}},
        {{-1, -1, 0}, 4, {-2, -2, 0}}, {{0, 0, 0}, 5, {0, 0, 0}}, // no direction: no dash
        {{0, 0, 3}, 5, {0, 0, 0}},                                // only depth apart: no direction either
    };
    Node g = at("G", {0, 0, 0});
    for (const Case& c : cases) {
        const glm::vec3 v = probe->AddForceDasyu(g, at("T", c.trg), c.power);
        EXPECT_NEAR(v.x, c.want.x, 1e-4f) << c.trg.x << "," << c.trg.y << "," << c.trg.z;
        EXPECT_NEAR(v.y, c.want.y, 1e-4f) << c.trg.x << "," << c.trg.y << "," << c.trg.z;
        EXPECT_EQ(v.z, 0.f);
    }
    // An empty target gives no dash.
    EXPECT_EQ(probe->AddForceDasyu(g, Node{}, 3.f), glm::vec3(0.f));
}

TEST_F(BaseMotion, StickMoveSharesTheSpeedAndKeepsTheRotation) {
    frames(1, 0.1f);
    probe->self().setPosition({1, 1, 2});
    // Speed 10 over 0.1 s is one unit, shared equally by the two axes: x goes from 1 to 1.5 and y
    // from 1 to 0.5.
    probe->JoyStickMoving(1.f, -1.f, 10.f);
    const glm::vec3 p = probe->self().position();
    EXPECT_NEAR(p.x, 1.5f, 1e-5f);
    EXPECT_NEAR(p.y, 0.5f, 1e-5f);
    EXPECT_EQ(p.z, 2.f);
    // A centred stick makes the sum of the parts zero. The position must stay exactly the same,
    // which a division by that sum would spoil.
    probe->JoyStickMoving(0.f, 0.f, 10.f);
    EXPECT_EQ(probe->self().position(), p);
    EXPECT_EQ(probe->self().localRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(BaseMotion, ImpulsesAndVelocities) {
    Node bull = withBody("Bullet", {0, 0, 0});
    auto& body = bull->require<engine::Rigidbody2D>();
    body.mass = 2.f;
    probe->bullet発射(bull, 0.f, 6.f);
    // The power acts as an impulse, so it is divided by the mass: 6 / 2 = 3.
    EXPECT_NEAR(body.velocity.x, 0.f, 1e-5f);
    EXPECT_NEAR(body.velocity.y, 3.f, 1e-5f) << "angle 0 fires straight up";

    Node own = withBody("Own", {0, 0, 0});
    auto& s = own->addScript<Probe>();
    frames(1);
    // Here 0 degrees points right, unlike the bullet's angle above, so 180 with speed 2 drives the
    // body at -2 along x.
    s.SetVelocity(180.f, 2.f);
    EXPECT_NEAR(own->require<engine::Rigidbody2D>().velocity.x, -2.f, 1e-5f);
    EXPECT_NEAR(own->require<engine::Rigidbody2D>().velocity.y, 0.f, 1e-5f);
    probe->SetVelocity(0.f, 1.f); // a script without a body: nothing to drive
    probe->bullet発射(at("NoBody", {0, 0, 0}), 0.f, 1.f);
}

// Runs the stop with a delay, without one, with the target gone, and with no body at all. The flag
// is raised by the form with a power and lowered by the timed stop.
TEST_F(BaseMotion, KnockBackPushesAwayAndStopsAfterItsDelay) {
    Node my = at("My", {0, 0, 0});
    Node trg = withBody("Trg", {3, 4, 0});
    auto& body = trg->require<engine::Rigidbody2D>();

    probe->go吹っ飛ばす(my, trg, 0.5f);
    EXPECT_NEAR(body.velocity.x, 6.f, 1e-4f) << "strength 10 along the unit direction";
    EXPECT_NEAR(body.velocity.y, 8.f, 1e-4f);
    EXPECT_FALSE(probe->bl吹っ飛ばし) << "only the form with a power is tracked";
    // Four frames are 0.4 s, before the stop at 0.5 s; two more pass it. Both checks stay clear of
    // the exact moment, where rounding of 0.1 would decide.
    frames(4, 0.1f);
    EXPECT_NE(body.velocity, glm::vec2(0.f));
    frames(2, 0.1f);
    EXPECT_EQ(body.velocity, glm::vec2(0.f));

    probe->go吹っ飛ばす(my, trg, 5.f, 0.3f);
    EXPECT_TRUE(probe->bl吹っ飛ばし);
    // Power 5 along (0.6, 0.8) gives 3 in x. The body was at rest again, so nothing of the first
    // push is mixed in.
    EXPECT_NEAR(body.velocity.x, 3.f, 1e-4f);
    frames(4, 0.1f);
    EXPECT_FALSE(probe->bl吹っ飛ばし);
    EXPECT_EQ(body.velocity, glm::vec2(0.f));

    probe->go吹っ飛ばす(my, trg, 5.f, 0.f);
    frames(20, 0.1f);
    EXPECT_TRUE(probe->bl吹っ飛ばし) << "no timed stop without a delay";
    // Lowered by hand, since nothing is waiting to do it and the next part must see the flag
    // raised anew.
    probe->bl吹っ飛ばし = false;

    // Target gone before its stop: the stop finds no body and the flag stays up, nothing fails.
    probe->go吹っ飛ばす(my, trg, 5.f, 0.3f);
    // Destroyed while the stop is still waiting for its 0.3 s.
    trg->destroy();
    frames(5, 0.1f);
    EXPECT_TRUE(probe->bl吹っ飛ばし);
    EXPECT_FALSE(log.contains(engine::LogLevel::Error, ""));

    // A target without a body is left alone and raises no flag that nothing would lower.
    probe->bl吹っ飛ばし = false;
    probe->go吹っ飛ばす(my, at("Plain", {1, 0, 0}), 5.f, 0.3f);
    EXPECT_FALSE(probe->bl吹っ飛ばし);
}

TEST_F(BaseMotion, BlinkTurnsOnlyAtTheEndsAndSharesOneClockPerScript) {
    frames(1, 0.11f); // each call now crosses the 0.1 s period
    Node full = sprite("Full");
    std::vector<float> seen;
    // No frame runs inside the loop, yet each call adds the same 0.11 s frame time to the clock.
    // Three calls make three steps: 0.9, 0.8, 0.7.
    for (int k = 0; k < 3; ++k) {
        probe->点滅(full);
        seen.push_back(full->require<engine::SpriteRenderer>().color.a);
    }
    EXPECT_NEAR(seen[0], 0.9f, 1e-5f) << "at 1 already: the step turns at once";
    EXPECT_NEAR(seen[2], 0.7f, 1e-5f);

    Node half = sprite("Half", Color(1, 1, 1, 0.55f));
    seen.clear();
    for (int k = 0; k < 7; ++k) {
        probe->点滅(half);
        seen.push_back(half->require<engine::SpriteRenderer>().color.a);
    }
    // From 0.55 the values are 0.65, 0.75, 0.85, 0.95. Half rises although Full was falling just
    // before, so the direction does not carry over from one node to the other.
    EXPECT_NEAR(seen[3], 0.95f, 1e-4f);
    EXPECT_NEAR(seen[4], 1.05f, 1e-4f) << "short of 1 it rises once more, past the end";
    EXPECT_NEAR(seen[5], 0.95f, 1e-4f);
    EXPECT_NEAR(seen[6], 0.85f, 1e-4f);

    // Two nodes blinked in one frame advance the script's one accumulator twice.
    frames(1, 0.06f);
    Node a = sprite("A"), b = sprite("B");
    probe->点滅(a); // 0.06: no step
    probe->点滅(b); // 0.12: this call steps
    // A step sets the clock back to zero and drops the rest. If the rests were kept, ten calls of
    // 0.11 would have left about 0.1, and A would have stepped as well.
    EXPECT_EQ(a->require<engine::SpriteRenderer>().color.a, 1.f);
    EXPECT_NEAR(b->require<engine::SpriteRenderer>().color.a, 0.9f, 1e-5f);

    // Neither a node without a colour nor an empty node may make the call fail.
    Node bare = eng->createNode("Bare");
    probe->点滅(bare);
    probe->点滅(Node{});
}

TEST_F(BaseMotion, FrameSwapAlternatesTheTwoFramesOnceThePeriodIsPassed) {
    // The two frames are found by the base name: "bugx" leads to btls/bugx_001 and btls/bugx_002.
    writeAsset("btls/bugx_001.png", testsupport::pngHeader(4, 4));
    writeAsset("btls/bugx_002.png", testsupport::pngHeader(4, 4));
    Node gm = sprite("Bug");
    auto& sr = gm->require<engine::SpriteRenderer>();
    std::vector<int> stepsAt;
    std::vector<std::string> shown;
    frames(1, 1.f / 60.f);
    for (int call = 1; call <= 21; ++call) {
        // Comparing the pointer before and after the call tells in which call the picture changed.
        engine::SpritePtr before = sr.sprite;
        probe->切り替え(gm, "bugx");
        if (sr.sprite != before) {
            stepsAt.push_back(call);
            shown.push_back(sr.sprite ? sr.sprite->path : "none");
        }
    }
    // The seventh call reaches 7/60, about 0.117 s, and passes the 0.1 s period. The clock then
    // starts at zero; had it kept the rest, the second change would come at call 13 instead of 14.
    EXPECT_THAT(stepsAt, ::testing::ElementsAre(7, 14, 21))
        << "six sixtieths make the period exactly: no step";
    EXPECT_THAT(shown, ::testing::ElementsAre("btls/bugx_001", "btls/bugx_002", "btls/bugx_001"));
}

TEST_F(BaseMotion, MaterialSwapRemembersOnlyTheFirstMaterial) {
    Node g = sprite("G");
    auto& sr = g->require<engine::SpriteRenderer>();
    // Gives the sprite a material with a colour of its own, so that it can be recognised after the
    // reset.
    sr.editMaterial().color = Color(0.2f, 0.3f, 0.4f, 1.f);
    auto red = std::make_shared<engine::Material>();
    red->name = "red";
    auto blue = std::make_shared<engine::Material>();
    blue->name = "blue";

    probe->MaterialSet(g, red);
    EXPECT_EQ(sr.material, red);
    // The second swap must not store red as the material to go back to.
    probe->MaterialSet(g, blue);
    EXPECT_EQ(sr.material, blue);
    // Changed on the blue material while it is shown; the reset must bring back the first material
    // regardless.
    sr.material->textureOffset = {0.5f, 0.f};
    probe->MaterialReset(g);
    ASSERT_TRUE(sr.material);
    EXPECT_EQ(sr.material->color, Color(0.2f, 0.3f, 0.4f, 1.f)) << "the material from before the first swap";
    EXPECT_NE(sr.material, red);

    // What goes back is a copy: changing it leaves the remembered one as it was.
    sr.material->color = Color::red();
    probe->MaterialReset(g);
    EXPECT_EQ(sr.material->color, Color(0.2f, 0.3f, 0.4f, 1.f));

    Node untouched = sprite("Untouched");
    auto mine = std::make_shared<engine::Material>();
    untouched->require<engine::SpriteRenderer>().material = mine;
    probe->MaterialReset(untouched);
    EXPECT_EQ(untouched->require<engine::SpriteRenderer>().material, mine) << "nothing remembered: no change";

    Node ui = eng->createNode("Ui");
    ui->add<engine::Image>();
    probe->MaterialSet(ui, red);
    EXPECT_EQ(ui->require<engine::Image>().material, red);
    // The image had no material of its own before the swap, and having had none is remembered too:
    // the reset puts null back.
    probe->MaterialReset(ui);
    EXPECT_EQ(ui->require<engine::Image>().material, nullptr) << "back to the default";

    writeAsset("Materials/glow.material.json", R"({"color": [1, 0, 0, 1]})");
    Node byPath = sprite("ByPath");
    probe->MaterialSet(byPath, "Materials/glow");
    ASSERT_TRUE(byPath->require<engine::SpriteRenderer>().material);
    EXPECT_EQ(byPath->require<engine::SpriteRenderer>().material->color, Color::red());
    // The cast adds const so that the two pointers can be compared. They must differ: a change to
    // this node's material would otherwise show in the one the loader hands out.
    EXPECT_NE(
        std::const_pointer_cast<const engine::Material>(byPath->require<engine::SpriteRenderer>().material),
        eng->resources().loadMaterial("Materials/glow"))
        << "a copy of the loaded material";
}

TEST_F(BaseMotion, ColourShiftsAreUnclampedAndGoToTheFirstColourableComponent) {
    Node white = sprite("White");
    // 1 + 0.5 stays 1.5 instead of stopping at 1, and the call returns the same colour that it
    // stores.
    EXPECT_EQ(probe->ColorAdd(white, 0.5f), Color(1.5f, 1.5f, 1.5f, 1.f));
    EXPECT_EQ(white->require<engine::SpriteRenderer>().color, Color(1.5f, 1.5f, 1.5f, 1.f));

    Node both = sprite("Both", Color(0.5f, 0.5f, 0.5f, 0.2f));
    both->add<engine::Image>().color = Color(0.f, 0.f, 0.f, 0.3f);
    // The image goes from 0 to 0.25, and its alpha becomes 1 whatever it was, here 0.3.
    EXPECT_EQ(probe->ColorAdd(both, 0.25f), Color(0.25f, 0.25f, 0.25f, 1.f)) << "the image before the sprite";
    EXPECT_EQ(both->require<engine::SpriteRenderer>().color, Color(0.5f, 0.5f, 0.5f, 0.2f));
    probe->ColorSet(both, Color::green());
    EXPECT_EQ(both->require<engine::Image>().color, Color::green());

    Node bare = eng->createNode("Bare");
    // Without a component to colour there is nothing to shift, and the answer is the clear colour.
    EXPECT_EQ(probe->ColorAdd(bare, 0.5f), Color::clear());
    probe->ColorSet(bare, Color::red());
}

TEST_F(BaseMotion, CentreOfNodesAndCollidersSwitchedOff) {
    Node one = at("One", {1, 2, 3});
    EXPECT_EQ(probe->CalculateCenterOfMass({one}), glm::vec3(1, 2, 3));
    // The plain average of the positions, depth included: (1 + 3) / 2 = 2, and so on.
    EXPECT_EQ(probe->CalculateCenterOfMass({one, at("Two", {3, 4, 5})}), glm::vec3(2, 3, 4));
    log.clear();
    // An empty list would mean dividing by zero; it is answered with the origin and an error line.
    EXPECT_EQ(probe->CalculateCenterOfMass({}), glm::vec3(0.f));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "No objects provided for center of mass calculation."));

    Node root = eng->createNode("Root");
    root->add<engine::CircleCollider2D>();
    Node kid = eng->createNode("Kid", root);
    kid->add<engine::CircleCollider2D>();
    // A node without a collider inside the tree, which the walk must pass without failing.
    eng->createNode("Plain", kid);
    probe->ColliderAllClear(root);
    EXPECT_FALSE(root->require<engine::CircleCollider2D>().enabled);
    EXPECT_FALSE(kid->require<engine::CircleCollider2D>().enabled);
}

// --- picture download ----------------------------------------------------------------------------------

class BaseDownload : public BaseMotion {
protected:
    // Builds on the motion set-up, then starts a local HTTPS server with one picture and one text
    // that is no picture. A path without a handler gives the 404 used below.
    void SetUp() override {
        BaseMotion::SetUp();
        // A PNG header is enough: without a drawing backend the picture keeps the size it tells.
        static const char header[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x07\0\0\0\x05\x08\x06\0\0\0";
        // The length is passed because the data contains zero bytes, where a plain C string would
        // end. One is taken off for the terminator that the literal adds.
        png = std::string(header, sizeof header - 1);
        server.server().Get("/pic.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
        server.server().Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("not a picture", "text/plain");
        });
        server.start();
        // Hands the client the certificate authority file of this server, so that the server's
        // certificate can be checked.
        eng->http().setCaFile(server.caFile());
        raw = &eng->createNode("Raw")->add<engine::RawImage>();
    }
    // Steps frames until the download's answer has been handled (waits on the worker, never sleeps).
    void stepUntil(const std::function<bool()>& done) {
        // A limit keeps a lost answer from hanging the run. Reaching it is not reported here, so
        // callers have to check the result themselves.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            // Waits up to 50 ms for the worker to post something; the frame after it is what
            // handles the post on the test's thread.
            eng->frameQueue().waitForPost(std::chrono::milliseconds(50));
            frames(1, 0.02f);
        }
        frames(1, 0.02f);
    }

    // Declared before the server and therefore destroyed after it, as the picture handler reads
    // it.
    std::string png;
    testsupport::HttpsTestServer server;
    engine::RawImage* raw = nullptr;
};

TEST_F(BaseDownload, SetsTheDownloadedPictureOnTheRawImage) {
    probe->LoadSpriteWWW(raw, server.baseUrl() + "/pic.png");
    stepUntil([&] { return raw->texture != nullptr; });
    // Also catches the case where stepUntil gave up at its time limit.
    ASSERT_TRUE(raw->texture);
    EXPECT_EQ(raw->texture->width, 7);
    EXPECT_EQ(raw->texture->height, 5);
}

TEST_F(BaseDownload, FailuresLogOneLineAndKeepThePicture) {
    auto old = std::make_shared<engine::Texture>();
    raw->texture = old;
    struct Case {
        std::string path;
        std::string logged;
    } cases[] = {{"/missing.png", "404"}, {"/text", "could not be decoded"}};
    for (const Case& c : cases) {
        // Cleared for each case so that the count below does not include lines of the previous
        // one.
        log.clear();
        probe->LoadSpriteWWW(raw, server.baseUrl() + c.path);
        stepUntil([&] { return log.contains(c.logged); });
        // Further frames give a second line the chance to appear before the lines are counted.
        frames(3, 0.02f);
        const auto lines = log.lines();
        const auto n = std::count_if(lines.begin(), lines.end(), [&](const engine::LogLine& l) {
            return l.text.find(c.logged) != std::string::npos;
        });
        EXPECT_EQ(n, 1) << c.path;
        // A failed download is reported at Info level, and no error line may come with it.
        EXPECT_TRUE(log.contains(engine::LogLevel::Info, c.logged));
        EXPECT_FALSE(log.contains(engine::LogLevel::Error, "")) << c.path;
        EXPECT_EQ(raw->texture, old);
    }
}

TEST_F(BaseDownload, NothingIsSetOnceTheImageOrTheScriptIsGone) {
    // The image's node goes first: the answer finds nothing to set (and touches no freed image).
    Node holder = raw->node();
    probe->LoadSpriteWWW(raw, server.baseUrl() + "/pic.png");
    holder->destroy();
    // There is no visible event to wait for, so a fixed number of rounds is run: at most 20 waits
    // of 50 ms, about one second.
    for (int k = 0; k < 20; ++k) {
        eng->frameQueue().waitForPost(std::chrono::milliseconds(50));
        frames(1, 0.02f);
    }
    EXPECT_FALSE(holder);
    EXPECT_FALSE(log.contains(engine::LogLevel::Error, ""));

    // The script's node goes first: its routine ends with it and the image keeps its picture.
    auto& other = eng->createNode("Other")->addScript<Probe>();
    // Lets the second script start before it is asked to download.
    frames(1);
    engine::RawImage* kept = &eng->createNode("Kept")->add<engine::RawImage>();
    other.LoadSpriteWWW(kept, server.baseUrl() + "/pic.png");
    // Destroyed right after the request, while the target image stays alive, so an untouched image
    // shows that the download ended with its script.
    other.self().destroy();
    for (int k = 0; k < 20; ++k) {
        eng->frameQueue().waitForPost(std::chrono::milliseconds(50));
        frames(1, 0.02f);
    }
    EXPECT_EQ(kept->texture, nullptr);
}

} // namespace
