// The motion, lifetime and camera scripts.
#include "behaviour_fixture.h"

#include "behaviours/AnimEnd.h"
#include "behaviours/BackScroll.h"
#include "behaviours/CameraControl.h"
#include "behaviours/Destroy.h"
#include "behaviours/Move.h"
#include "behaviours/Yure.h"
#include "behaviours/_CameraSwip.h"
#include "behaviours/_Down.h"
#include "behaviours/_Kaiwa.h"
#include "behaviours/_Position.h"
#include "behaviours/_Rotation.h"
#include "behaviours/_Up.h"
#include "behaviours/_UpScale.h"
#include "behaviours/toMove.h"

#include "platform/core/camera.h"
#include "platform/core/script_registry.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>

using engine::Node;

namespace {

// Steps a headless engine with fixed frame times and compares positions, turns and lifetimes with
// values worked out as speed times elapsed time. A test builds its nodes, attaches a script,
// advances with frames() and reads the result. Timers and moves advance only when a frame runs, so
// the number and length of frames before a check are part of what it expects. A script reference
// must not be used once its node is gone, so tests that expect a removal keep a Node handle, which
// then tests false.
class Motion : public behaviourtest::BehaviourTest {
protected:
    Node at(const std::string& name, glm::vec3 p) {
        Node n = eng->createNode(name);
        n->setPosition(p);
        return n;
    }
};

TEST_F(Motion, StraightMoversMoveAtTheirSpeedsAndFlattenDepth) {
    auto& up = make<game::_Up>("Up");
    up.self().setPosition({1, 0, 4});
    // The 0.45 s period lies between the frame sums 0.4 and 0.5, so the turn falls on the fifth
    // frame whatever the rounding: 0.2 * 0.5 = 0.1 out, then the same way back.
    auto& yure = make<game::Yure>("Yure", [](game::Yure& s) { s._TimeCountVal = 0.45f; });
    // Rotate counts degrees per second: ten frames of 0.1 s turn the node by 90.
    auto& rot = make<game::_Rotation>("Rot", [](game::_Rotation& s) { s.Rotate = 90.f; });
    frames(5, 0.1f);
    EXPECT_NEAR(up.self().position().y, 1.5f, 1e-5f);
    EXPECT_EQ(up.self().position().z, 0.f);
    EXPECT_NEAR(yure.self().position().x, 0.1f, 1e-5f) << "0.2 per second for one period";
    frames(5, 0.1f);
    EXPECT_NEAR(yure.self().position().x, 0.f, 1e-5f) << "and back for the next";
    EXPECT_NEAR(zDegrees(rot.self().localRotation()), 90.f, 1e-3f);
}

TEST_F(Motion, OutOfViewRemovalCountsANodeNotYetSeenAsOutside) {
    // A sprite in view: the camera has not reported it visible before the first frame code runs.
    auto& down = make<game::_Down>("Down");
    down.self().add<engine::SpriteRenderer>().sprite = eng->resources().loadSprite("Sprites/effect/box");
    auto& dest = make<game::Destroy>("Dest", [](game::Destroy& s) { s.FrameOutDest = true; });
    // Handles are taken before the frame, because the script references cannot be asked for their
    // nodes afterwards.
    Node d = down.node(), o = dest.node();
    frames(1, 0.1f);
    EXPECT_FALSE(d);
    EXPECT_FALSE(o);

    // Checked at 0.4 s and 0.6 s, not at 0.5 s, where the summed frame times could fall on either
    // side of the limit.
    auto& timed = make<game::Destroy>("Timed", [](game::Destroy& s) { s.Time = 0.5f; });
    Node t = timed.node();
    frames(4, 0.1f);
    EXPECT_TRUE(t) << "FrameOutDest off: only the timer counts";
    frames(2, 0.1f);
    EXPECT_FALSE(t);
}

TEST_F(Motion, NodesMadeDuringAFrameAreSeenBeforeTheirFrameCodeAndGoOnceOut) {
    // As templates are copied in play: from a script's frame step, so the camera pass of that frame
    // reports them before their own first frame step.
    auto& maker = make<game::_Kaiwa>("Maker");
    frames(1, 0.1f);
    Node down, dest;
    // The callback fills locals by reference, so they must outlive the frames that run the timer.
    maker.AddTimerAction(
        [&] {
            down = spriteNode("Down");
            down->require<engine::SpriteRenderer>().sprite =
                eng->resources().loadSprite("Sprites/effect/box");
            down->addScript<game::_Down>();
            dest = spriteNode("Dest");
            dest->require<engine::SpriteRenderer>().sprite =
                eng->resources().loadSprite("Sprites/effect/box");
            dest->addScript<game::Destroy>().FrameOutDest = true;
        },
        0.f);
    frames(4, 0.1f);
    ASSERT_TRUE(down);
    ASSERT_TRUE(dest);
    // Four frames but three moves: the first frame only makes the node, so it has fallen 3 * 0.1.
    EXPECT_NEAR(down->position().y, -0.3f, 1e-5f) << "one unit per second";
    down->setPosition({0, -5.3f, 0});
    dest->setPosition({9, 0, 0});
    frames(2, 0.1f);
    EXPECT_FALSE(down);
    EXPECT_FALSE(dest);
}

TEST_F(Motion, RiseDiesAwayThenTheNodeGoesAtOnceOrLater) {
    struct Case {
        float delCounter;
        // Counted in 0.1 s frames: a delCounter of 2 s adds 20 frames to the 76 that the rise
        // itself takes.
        int goneAtFrame;
    } cases[] = {{0.f, 76}, {2.f, 76 + 20}};
    for (const Case& c : cases) {
        auto& s = make<game::_UpScale>("Rise", [&](game::_UpScale& u) { u.delCounter = c.delCounter; });
        Node n = s.node();
        // The limit of 500 ends the loop if the node never goes, and the count then fails the
        // comparison.
        const int k = stepUntil([&] { return !n; }, 0.1f, 500);
        EXPECT_EQ(k, c.goneAtFrame) << "delCounter " << c.delCounter;
    }
}

TEST_F(Motion, FollowerTakesItsTargetsPlaceAndGoesWithIt) {
    Node trg = at("Trg", {1, 2, 3});
    auto& f = make<game::_Position>("Follower", [&](game::_Position& s) { s.trg = trg; });
    Node n = f.node();
    frames(1);
    EXPECT_EQ(n->position(), glm::vec3(1, 2, 3));
    trg->destroy();
    frames(2);
    EXPECT_FALSE(n);
}

TEST_F(Motion, ScatterRestartsFromTheNewPointButHidesOnTheFirstTimer) {
    device().seed(3);
    auto& m = make<game::Move>("Bit");
    frames(1, 0.1f);
    Node a = at("A", {1, 1, 0}), b = at("B", {-2, 0, 0});
    m.StartSet(a);
    // Copied before the frame, since the script moves by vec first and halves it afterwards: the
    // position shows v * 0.1 while vec already holds v * 0.5.
    const glm::vec3 v = m.vec;
    EXPECT_LE(std::abs(v.x), 5.f);
    EXPECT_LE(std::abs(v.y), 5.f);
    EXPECT_EQ(v.z, 0.f);
    frames(1, 0.1f);
    EXPECT_NEAR(m.self().position().x, 1.f + v.x * 0.1f, 1e-5f);
    EXPECT_EQ(m.vec, v * 0.5f) << "halved each frame";
    EXPECT_TRUE(m.self().activeSelf());

    // This call comes 0.1 s after the first. It replaces the position and speed but does not put
    // off the hiding, which still falls due one frame later.
    m.StartSet(b);
    const glm::vec3 w = m.vec;
    frames(1, 0.1f);
    EXPECT_NEAR(m.self().position().x, -2.f + w.x * 0.1f, 1e-5f) << "scattering from the new point";
    EXPECT_FALSE(m.self().activeSelf()) << "0.2 s after the first StartSet";
}

TEST_F(Motion, LoopTravelsBetweenItsPointsAtFiveUnitsPerSecond) {
    Node p1 = at("P1", {0, 0, 0}), p2 = at("P2", {1, 0, 0});
    auto& m = make<game::toMove>("Loop", [&](game::toMove& s) {
        s.trg1 = p1;
        s.trg2 = p2;
    });
    m.self().setPosition({7, 7, 7});
    // 0.125 is exact in binary, so the 0.5 s wait ends on the fourth frame and not one later
    // through rounding.
    frames(3, 0.125f);
    EXPECT_EQ(m.self().position(), glm::vec3(7, 7, 7)) << "waits 0.5 s";
    frames(1, 0.125f);
    EXPECT_EQ(m.self().position(), glm::vec3(0, 0, 0)) << "then starts from trg1";
    frames(1, 0.125f);
    EXPECT_NEAR(m.self().position().x, 0.625f, 1e-5f) << "5 units per second";
    // A second step of 0.625 would reach 1.25, past trg2 at 1, so the move ends there and the node
    // is back at trg1 within the same frame.
    frames(1, 0.125f);
    EXPECT_NEAR(m.self().position().x, 0.f, 1e-5f) << "landed on trg2 and jumped back";
    frames(1, 0.125f);
    EXPECT_NEAR(m.self().position().x, 0.625f, 1e-5f);

    // With both points equal there is no direction to travel in; the node must rest on the point
    // and not pick up a NaN from a zero length.
    Node same = at("Same", {3, 3, 0});
    auto& still = make<game::toMove>("Still", [&](game::toMove& s) {
        s.trg1 = same;
        s.trg2 = same;
    });
    frames(8, 0.1f);
    EXPECT_EQ(still.self().position(), glm::vec3(3, 3, 0));
}

TEST_F(Motion, BackgroundOffsetLoopsWithTheRunningTime) {
    Node bg = eng->createNode("Back");
    bg->add<engine::SpriteRenderer>();
    auto& s = bg->addScript<game::BackScroll>();
    engine::Json j = 0.25f;
    const auto* f = s.classInfo()->field("m_speed");
    ASSERT_TRUE(f);
    // Reading a plain number needs no node lookup, so the resolver and the warning can stay empty.
    struct NoCtx : engine::FieldContext {
        void resolveNode(const engine::Json&, std::function<void(Node)>) override {}
        engine::ResourceStore& resources() override { return engine::Engine::current().resources(); }
        void warn(const std::string&) override {}
    } ctx;
    f->read(s, j, ctx);
    // The scene was loaded outside a frame; the fixture's first frame ran 0.1 s. Step to whole seconds.
    frames(9, 0.1f);
    std::vector<float> u;
    for (int sec = 1; sec <= 5; ++sec) {
        // Sampled before stepping, so u[0] belongs to second 1. At second 4 the offset 4 * 0.25 =
        // 1 wraps to 0.
        u.push_back(bg->require<engine::SpriteRenderer>().material->textureOffset.x);
        frames(2, 0.5f);
    }
    const float want[] = {0.25f, 0.5f, 0.75f, 0.f, 0.25f};
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(u[k], want[k], 1e-5f) << "second " << k + 1;
}

TEST_F(Motion, SwipePansTheCameraAgainstTheDrag) {
    Node cam = find("Main Camera");
    auto& sw = cam->addScript<game::_CameraSwip>();
    frames(1, 0.1f);
    const glm::vec3 home = cam->position();

    eng->input().pointerDown({100, 100});
    eng->input().pointerUp({100, 100});
    frames(1, 0.1f);
    EXPECT_EQ(cam->position(), home) << "pressed and let go in one frame";
    EXPECT_EQ(sw.deltaX, 0.f);

    // The press gets a frame of its own, so the next frame has a start point to measure the move
    // from.
    eng->input().pointerDown({300, 300});
    frames(1, 0.1f);
    eng->input().pointerMove({200, 260});
    frames(1, 0.1f);
    // Pan is pixels * frame time * 0.5, against the drag: 100 to the left moves the camera 5 units
    // right.
    EXPECT_NEAR(cam->position().x, home.x + 100 * 0.1f * 0.5f, 1e-4f);
    EXPECT_NEAR(cam->position().y, home.y + 40 * 0.1f * 0.5f, 1e-4f);
    eng->input().pointerUp({150, 260});
    frames(1, 0.1f);
    // deltaX is the earlier x minus the new one, 200 - 150, and covers the last step only, not the
    // whole drag.
    EXPECT_EQ(sw.deltaX, 50.f) << "the last step of the drag";
    const glm::vec3 after = cam->position();
    eng->input().pointerMove({0, 0});
    frames(2, 0.1f);
    EXPECT_EQ(cam->position(), after) << "no drag, no pan";
}

TEST_F(Motion, AnimationEventsHideOrRemoveByName) {
    Node a = eng->createNode("A");
    auto& ea = a->addScript<game::AnimEnd>();
    Node b = eng->createNode("B");
    auto& eb = b->addScript<game::AnimEnd>();
    frames(1);
    EXPECT_TRUE(ea.callMethod("End"));
    EXPECT_TRUE(eb.callMethod("ObjDestroy"));
    frames(1);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b);
}

TEST_F(Motion, CameraMeasureWithoutBillboardsListsNothing) {
    // The period is shorter than a frame, so the timed measuring comes due within these three
    // frames.
    auto& cc = make<game::CameraControl>("Cam", [](game::CameraControl& s) { s._TimeCountVal = 0.05f; });
    frames(3, 0.1f);
    EXPECT_FALSE(log.contains(engine::LogLevel::Error, "CameraControl"));
    EXPECT_NEAR(game::Base::camRightTop.y - game::Base::camLeftBottom.y, 10.f, 1e-4f);
    (void)cc;
}

} // namespace
