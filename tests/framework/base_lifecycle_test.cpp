// The start sequence, the frame step and the timed actions of Base.
#include "base_probe.h"
#include "support/game_fixture.h"

#include <gmock/gmock.h>

#include <stdexcept>

using basetest::Probe;
using engine::Node;
using ::testing::ElementsAre;

namespace {

// Fixture for timing tests. Unlike the layout fixture it adds no probe and runs no frame, so a
// test can set a probe's hooks before its start sequence, then step frames and compare the journal
// with the expected order.
class BaseLifecycle : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        basetest::registerProbe();
        loadScene("test_base_min");
    }
    // A script added here does not start until the next frame, which leaves time to assign
    // onStart2 and the other hooks.
    Probe& addProbe(const std::string& name) {
        Node n = eng->createNode(name);
        Probe& p = n->addScript<Probe>();
        p.label = name;
        return p;
    }
    // "label@frame" for an action, so tests see in which frame (counted from 1) it ran.
    std::function<void()> mark(Probe& p, const std::string& what) {
        // The frame number is read when the action runs, not when it is made. It counts the
        // probe's own updates, so frames in which the probe is stopped are not numbered. The probe
        // is held by reference and must still exist then.
        return [this, &p, what] { journal.push_back(what + "@" + std::to_string(p.updates)); };
    }

    // Shared by all marked actions of a test, so its order is the order in which they ran, across
    // probes and passes.
    std::vector<std::string> journal;
};

// The checks sit inside the hook because the fields must already be filled when Start2 runs. Two
// probes start in the same scene, yet its name is pushed once.
TEST_F(BaseLifecycle, StartCachesItsNodesBeforeStart2AndPushesTheSceneOnce) {
    Node body = eng->createNode("Body");
    body->add<engine::Rigidbody2D>();
    Probe& withBody = body->addScript<Probe>();
    Probe& plain = addProbe("Plain");
    bool checked = false;
    plain.onStart2 = [&](Probe& s) {
        EXPECT_EQ(s.trans, s.node());
        EXPECT_EQ(s.bsCanvas, find("Canvas"));
        EXPECT_EQ(s.canvas.get(), find("Canvas")->get<engine::Canvas>());
        EXPECT_EQ(s.camera2, find("Main Camera"));
        EXPECT_EQ(s._mainCamera.get(), find("Main Camera")->get<engine::Camera>());
        EXPECT_EQ(s.RigidBody.get(), nullptr);
        checked = true;
    };
    frames(1);
    // Without this flag, a hook that never ran would skip its checks and the test would still
    // pass.
    EXPECT_TRUE(checked);
    EXPECT_EQ(withBody.RigidBody.get(), body->get<engine::Rigidbody2D>());
    ASSERT_TRUE(game::Base::scenes.has_value());
    EXPECT_THAT(*game::Base::scenes, ElementsAre("test_base_min"));
}

// A revisited scene is pushed again, not merged with its earlier entry. The second frame of each
// visit would expose a repeated push. test_base_min is absent because no frame ran while it was
// loaded.
TEST_F(BaseLifecycle, BackStackHoldsABAAfterForwardLoads) {
    for (const char* scene : {"test_base_a", "test_base_b", "test_base_a"}) {
        loadScene(scene);
        frames(2);
    }
    // Each scene has two scripts, and each scene is pushed once per visit.
    ASSERT_TRUE(game::Base::scenes.has_value());
    EXPECT_THAT(*game::Base::scenes, ElementsAre("test_base_a", "test_base_b", "test_base_a"));
}

// The flag is static and outlives the scripts, so it has to be cleared at unload. If it stayed
// set, the scripts of the new scene would take the once-per-scene work as already done.
TEST_F(BaseLifecycle, SceneUnloadClearsTheOncePerSceneFlagBeforeTheNewScriptsStart) {
    loadScene("test_base_a");
    frames(1);
    EXPECT_TRUE(game::Base::_oneTimeFlg);
    loadScene("test_base_b"); // outside a frame: applied at once, the scripts start next frame
    EXPECT_FALSE(game::Base::_oneTimeFlg);
    frames(1);
    EXPECT_TRUE(game::Base::_oneTimeFlg);
}

// Two probes start together and a third two frames later, so both simultaneous and late starts
// must find the existing node. Template prototypes carry the same name and are left out of the
// count.
TEST_F(BaseLifecycle, ServiceNodesAreMadeOncePerScene) {
    addProbe("One");
    addProbe("Two");
    frames(2);
    addProbe("Three");
    frames(2);
    for (const char* name : {"_SoundControl", "AppOpenAdManager"}) {
        int count = 0;
        for (const Node& n : eng->allNodes())
            if (n->name() == name && !n->isTemplatePrototype())
                ++count;
        EXPECT_LE(count, 1) << name;
        // Where the template is packaged the first start made the node; otherwise it failed silently.
        const std::string path =
            std::string(name == std::string("_SoundControl") ? "_Com/" : "_Admob/") + name;
        if (!eng->resources().kindsAt(path).empty()) {
            EXPECT_EQ(count, 1) << name;
        }
    }
}

// Update2 comes before the timer passes, so a zero delay added there is due in the same frame. The
// one-shot pass does not take in entries added while it runs, so that one waits for frame 2. The
// repeating pass comes afterwards and does see the new loops.
TEST_F(BaseLifecycle, ZeroDelayRunsThisFrameFromUpdate2AndNextFrameFromAnAction) {
    Probe& p = addProbe("p");
    p.onUpdate2 = [&](Probe& s) {
        // The hook is called every frame; without this guard it would add a fresh set of entries
        // each time.
        if (s.updates != 1)
            return;
        s.AddTimerAction(
            [&] {
                mark(s, "a")();
                s.AddTimerAction(mark(s, "one-shot from action"), 0.f);
                s.AddTimerActionLoop(mark(s, "loop from action"), 100.f);
                s.AddTimerActionLoop(mark(s, "zero loop from action"), 0.f);
            },
            0.f);
    };
    frames(2);
    // A repeating entry added by a one-shot action is counted in the same frame's repeating pass.
    EXPECT_THAT(journal, ElementsAre("a@1", "zero loop from action@1", "one-shot from action@2",
                                     "zero loop from action@2"));
}

// A single frame of 1 second makes every entry due at once. The order is then the reverse of
// adding, whatever the delays (Z 0.3, Y 0.2, X 0.5), and all one-shots come before the repeating
// entries.
TEST_F(BaseLifecycle, EntriesDueInTheSameFrameRunNewestFirst) {
    Probe& p = addProbe("p");
    p.onStart2 = [&](Probe& s) {
        s.AddTimerAction(mark(s, "X"), 0.5f);
        s.AddTimerAction(mark(s, "Y"), 0.2f);
        s.AddTimerAction(mark(s, "Z"), 0.3f);
        s.AddTimerActionLoop(mark(s, "L1"), 0.4f);
        s.AddTimerActionLoop(mark(s, "L2"), 0.4f);
    };
    frames(1, 1.0f);
    EXPECT_THAT(journal, ElementsAre("Z@1", "Y@1", "X@1", "L2@1", "L1@1"));
}

// The gate is asked once per frame and opens on the seventh call. Frames 1 to 6 add nothing to the
// delay; frames 7 and 8 add 0.5 each and reach 1.0.
TEST_F(BaseLifecycle, AGateHoldsTheDelayAndIsAskedEveryFrameAfterTheRun) {
    Probe& p = addProbe("p");
    int gateCalls = 0;
    // False for the first 3 seconds (six frames of 0.5 s).
    p.onStart2 = [&](Probe& s) {
        s.AddTimerAction(
            mark(s, "gated"), [&] { return ++gateCalls > 6; }, 1.0f);
    };
    frames(8, 0.5f);
    // Without the gate it would run in frame 2; the gate adds exactly 3 seconds.
    EXPECT_THAT(journal, ElementsAre("gated@8"));
    // After 11 frames there are 11 gate calls but one run: a gated entry goes on asking its gate
    // after it has run, so a gate with side effects keeps having them.
    frames(3, 0.5f);
    EXPECT_EQ(gateCalls, 11);
    EXPECT_EQ(journal.size(), 1u);
}

// One period and frame length, with the frames, counted from 1, in which the action is expected to
// run.
struct LoopCase {
    float period;
    float dt;
    int frames;
    std::vector<int> runFrames;
};

// With a period of 0.5 and frames of 0.2, the third frame reaches 0.6 and the count restarts from
// 0, giving 3, 6, 9. Carrying the extra 0.1 over would make the second run fall in frame 5.
TEST_F(BaseLifecycle, RepeatingEntriesRunAtTheirPeriodDroppingTheExcess) {
    const LoopCase cases[] = {
        {0.5f, 0.2f, 9, {3, 6, 9}},
        {0.0f, 0.2f, 3, {1, 2, 3}},
        {1.0f, 0.25f, 8, {4, 8}}, // a sum of exactly the period runs it
    };
    for (const LoopCase& c : cases) {
        std::vector<int> ran;
        Probe& p = addProbe("loop");
        p.AddTimerActionLoop([&] { ran.push_back(p.updates); }, c.period);
        frames(c.frames, c.dt);
        EXPECT_EQ(ran, c.runFrames) << "period " << c.period << ", frames of " << c.dt;
        // The action holds references to this turn's locals, so its probe is destroyed and a frame
        // stepped before they go out of scope.
        p.self().destroy();
        frames(1);
    }
}

// Five frames reach 1.25 and trigger the call, then the sum restarts from 0, giving 5 and 10;
// keeping the 0.25 would give 9. A repeating timer entry differs, as it already runs when the sum
// equals its period.
TEST_F(BaseLifecycle, TimeUpdateNeedsMoreThanItsPeriodAndDropsTheRest) {
    Probe& p = addProbe("p");
    std::vector<int> at;
    p.onTimeUpdate = [&](Probe& s) { at.push_back(s.updates); };
    frames(10, 0.25f);
    // 4 frames sum to exactly 1.0, which is not more than the period.
    EXPECT_EQ(at, (std::vector<int>{5, 10}));
}

// Stopped frames add no time to the timers. Each has 0.25 before the stop; afterwards the second
// update reaches 0.5 and runs "once", the third reaches 0.75 and runs "loop". Had the stop
// counted, both would run at update 2.
TEST_F(BaseLifecycle, UpdateStopFreezesEverythingButPreUpdate) {
    Probe& p = addProbe("p");
    p.onStart2 = [&](Probe& s) {
        s.AddTimerAction(mark(s, "once"), 0.5f);
        s.AddTimerActionLoop(mark(s, "loop"), 0.75f);
    };
    frames(1, 0.25f);
    p.UpdateStop = true;
    frames(4, 0.25f);
    EXPECT_EQ(p.preUpdates, 5);
    EXPECT_EQ(p.updates, 1);
    EXPECT_EQ(p.timeUpdates, 0);
    EXPECT_TRUE(journal.empty());
    p.UpdateStop = false;
    frames(2, 0.25f);
    EXPECT_THAT(journal, ElementsAre("once@2", "loop@3"));
}

// An exception from an action stays inside its pass: the remaining entries still run and the
// frames go on. The failing entry is dropped in both lists, but only the one-shot leaves an error
// in the log.
TEST_F(BaseLifecycle, AFailingOneShotIsLoggedOnceAndAFailingLoopStopsSilently) {
    Probe& p = addProbe("p");
    int oneShotRuns = 0;
    int loopRuns = 0;
    int afterRuns = 0;
    p.onStart2 = [&](Probe& s) {
        s.AddTimerAction([&] { ++afterRuns; }, 0.f); // older: runs after the failing one in the same pass
        s.AddTimerAction(
            [&] {
                ++oneShotRuns;
                throw std::runtime_error("egg cracked");
            },
            0.f);
        s.AddTimerActionLoop(
            [&] {
                ++loopRuns;
                throw std::runtime_error("wing torn");
            },
            0.f);
    };
    frames(4);
    EXPECT_EQ(oneShotRuns, 1);
    EXPECT_EQ(afterRuns, 1);
    EXPECT_EQ(loopRuns, 1);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "egg cracked"));
    EXPECT_FALSE(log.contains("wing torn"));
    EXPECT_EQ(p.updates, 4); // the frame step went on
}

// "clear" was added last of the one-shots, so it runs first. "older" still runs because its pass
// had begun, while "pending" is gone: three frames reach 0.3 seconds, so twelve cover at least
// 1.2, past its delay of 1. Repeating entries are not cleared.
TEST_F(BaseLifecycle, ClearFromAnActionDropsPendingEntriesButTheRunningPassFinishes) {
    Probe& p = addProbe("p");
    p.onStart2 = [&](Probe& s) {
        s.AddTimerAction(mark(s, "older"), 0.f);
        s.AddTimerAction(mark(s, "pending"), 1.f);
        s.AddTimerAction(
            [&] {
                mark(s, "clear")();
                s.AddTimerActionClear();
            },
            0.f);
        s.AddTimerActionLoop(mark(s, "loop"), 0.3f);
    };
    frames(12);
    EXPECT_THAT(journal, ElementsAre("clear@1", "older@1", "loop@3", "loop@6", "loop@9", "loop@12"));
}

// Frames of 0.2 pass the delay of 0.5 in the third frame, at 0.6. After the run the delegate is
// empty and the elapsed time back at 0, and three more frames bring no second run.
TEST_F(BaseLifecycle, TheOneTimeDelegateRunsOnceWhenItsDelayIsReached) {
    Probe& p = addProbe("p");
    int runs = 0;
    int at = 0;
    p.onStart2 = [&](Probe& s) {
        s.__dlt = 0.5f;
        s._OneTimeDFunc = [&] {
            ++runs;
            at = s.updates;
        };
    };
    frames(6, 0.2f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(at, 3);
    EXPECT_FALSE(p._OneTimeDFunc);
    EXPECT_EQ(p._dlt, 0.f);
}

// Two frames of 0.25 add up to exactly 0.5, and reaching the delay is enough to switch the node
// on.
TEST_F(BaseLifecycle, CallBackActiveSwitchesANodeOnLater) {
    Probe& p = addProbe("p");
    Node hidden = eng->createNode("Hidden");
    hidden->setActive(false);
    p.CallBackActive(0.5f, hidden);
    frames(1, 0.25f);
    EXPECT_FALSE(hidden->activeSelf());
    frames(1, 0.25f);
    EXPECT_TRUE(hidden->activeSelf());
}

// Without an argument, ifCameraIn reports a flag that is refreshed as frames are stepped, so each
// change to the node needs a frame before the flag is read.
TEST_F(BaseLifecycle, TheVisibilityFlagFollowsTheCameraAndDestroyRunsTheCallback) {
    Probe& p = addProbe("p");
    frames(1);
    EXPECT_FALSE(p.ifCameraIn()); // nothing drawn, never visible

    p.self().add<engine::SpriteRenderer>().sprite = eng->resources().loadSprite("test/base_unit");
    frames(1);
    EXPECT_TRUE(p.ifCameraIn());
    p.self().setPosition({20, 0, 0});
    frames(1);
    EXPECT_FALSE(p.ifCameraIn());

    int destroyed = 0;
    // The callback is set after start and runs once the destruction has been carried out by the
    // next frame.
    p._OnDestroyCB = [&] { ++destroyed; };
    p.self().destroy();
    frames(1);
    EXPECT_EQ(destroyed, 1);
}

// A throwing gate, unlike a throwing action, is not caught inside the pass. It ends the frame
// step, so the zero-period loop misses frames 1 and 2. The gated entry survives, and both run in
// frame 3 once the gate answers.
TEST_F(BaseLifecycle, AFailingGateEndsTheFrameStepBeforeTheRepeatingPass) {
    Probe& p = addProbe("p");
    bool gateFails = true;
    p.onStart2 = [&](Probe& s) {
        s.AddTimerAction(
            mark(s, "gated"),
            [&]() -> bool {
                if (gateFails)
                    throw std::runtime_error("gate jammed");
                return true;
            },
            0.f);
        s.AddTimerActionLoop(mark(s, "loop"), 0.f);
    };
    frames(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "gate jammed")); // the engine reports it
    gateFails = false;
    frames(1);
    EXPECT_THAT(journal, ElementsAre("gated@3", "loop@3"));
}

// D writes into the Text of the node set as debug and puts each line above what is already there,
// including the initial text. Log writes nothing until LogFlg is set.
TEST_F(BaseLifecycle, DPutsTheNewestLineFirstAndLogNeedsLogFlg) {
    Probe& p = addProbe("p");
    Node text = eng->createNode("DebugText");
    text->add<engine::Text>().text = "boot";
    p.debug = text;
    p.D("a");
    p.D("b");
    EXPECT_EQ(text->get<engine::Text>()->text, "b\na\nboot");

    p.Log("quiet beetle");
    p.LogFlg = true;
    p.Log("loud beetle");
    EXPECT_FALSE(log.contains("quiet beetle"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "loud beetle"));
}

} // namespace
