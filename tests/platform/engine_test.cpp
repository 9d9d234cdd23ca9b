#include "engine_fixture.h"
#include "platform/core/prefs_store.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::journal;
using testsupport::Recorder;

namespace {

// Fails in the hook named by `where`.
class Thrower : public SceneScript {
public:
    std::string where;
    void start() override {
        if (where == "start")
            throw std::runtime_error("boom in start");
    }
    void update() override {
        if (where == "update")
            throw MissingNodeError("lost node");
    }
};

// The classes of these tests the engine must know by name.
void registerEngineTestScripts();

class Frames : public testsupport::EngineTest {
protected:
    void SetUp() override {
        registerEngineTestScripts();
        journal().clear();
    }
    std::vector<std::string> take() {
        auto j = journal();
        journal().clear();
        return j;
    }
};

} // namespace

TEST_F(Frames, OneFrameRunsTheHooksInTheDocumentedOrder) {
    Node n = eng->createNode("n");
    auto& r = n->addScript<Recorder>();
    r.recordFixed = true;
    r.invoke("Ping", 0.0f);
    r.startRoutine([&] {
        r.log("routine");
        return false;
    });
    take(); // enable, and the routine's first step, which runs at once
    eng->step(0.02f);
    EXPECT_THAT(take(), ElementsAre("r.start", "r.fixed", "r.update", "r.Ping", "r.routine", "r.late"));
    n->destroy();
    eng->step(0.0f);
    EXPECT_THAT(take(), ElementsAre("r.update", "r.routine", "r.late", "r.disable", "r.destroy"));
}

TEST_F(Frames, FixedStepsComeFromAnAccumulatorAndAreClamped) {
    Node n = eng->createNode("n");
    n->addScript<Recorder>().recordFixed = true;
    eng->step(0.0f);
    take();
    auto fixedCount = [&](float dt) {
        eng->step(dt);
        auto j = take();
        return std::count(j.begin(), j.end(), "r.fixed");
    };
    EXPECT_EQ(fixedCount(0.01f), 0);
    EXPECT_EQ(fixedCount(0.01f), 1); // 0.02 summed
    EXPECT_EQ(fixedCount(0.05f), 2); // 0.01 left over
    EXPECT_EQ(fixedCount(0.01f), 1);
    // One slow frame runs a few steps only, and the backlog is dropped.
    EXPECT_EQ(fixedCount(2.0f), Engine::kMaxFixedSteps);
    EXPECT_EQ(fixedCount(0.0f), 0);
}

TEST_F(Frames, ScriptsStartInFileOrderAndInactiveOnesWait) {
    eng->scenes().load("test_order");
    EXPECT_THAT(take(), ElementsAre("A.enable", "A1.enable", "B.enable", "B2.enable"));
    eng->step(0.1f);
    EXPECT_THAT(take(), ElementsAre("A.start", "A1.start", "B.start", "B2.start", "A.update", "A1.update",
                                    "B.update", "B2.update", "A.late", "A1.late", "B.late", "B2.late"));
    Node sleeper = eng->allNodes()[0];
    for (const Node& n : eng->allNodes())
        if (n->name() == "Sleeper")
            sleeper = n;
    sleeper->setActive(true);
    EXPECT_THAT(take(), ElementsAre("Sleeper.enable"));
    eng->step(0.1f);
    EXPECT_EQ(take().front(), "Sleeper.start");
}

TEST_F(Frames, AScriptAddedAtRunTimeStartsAtTheNextStartPassWithItsFieldsSet) {
    Node host = eng->createNode("host");
    auto& adder = host->addScript<Recorder>();
    adder.label = "adder";
    eng->step(0.1f);
    take();
    // Added during a frame hook: fields set right after the call are there when it starts.
    Node child = eng->createNode("child", host);
    auto& added = child->addScript<Recorder>();
    added.label = "added";
    added.number = 7;
    EXPECT_FALSE(added.started());
    eng->step(0.1f);
    EXPECT_THAT(take(), ElementsAre("r.enable", "added.start:7", "adder.update", "added.update", "adder.late",
                                    "added.late"));
}

TEST_F(Frames, AFailingHookIsLoggedWithClassAndNodeAndTheFrameGoesOn) {
    Node bad = eng->createNode("Bad");
    bad->addScript<Thrower>().where = "update";
    Node good = eng->createNode("Good");
    good->addScript<Recorder>().label = "good";
    eng->step(0.1f);
    eng->step(0.1f);
    EXPECT_TRUE(log.contains(LogLevel::Error, "TestThrower on \"Bad\" failed in update: lost node"));
    auto j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "good.update"), 2);
}

TEST_F(Frames, DestroyTakesEffectAtTheEndOfTheFrameAndHandlesReadNull) {
    std::vector<Node> nodes;
    for (int i = 0; i < 4; ++i) {
        nodes.push_back(eng->createNode("n" + std::to_string(i)));
        nodes.back()->addScript<Recorder>().label = "n" + std::to_string(i);
    }
    Node child = eng->createNode("child", nodes[2]);
    eng->step(0.1f);
    take();
    // A script destroys its own node and a later one in the middle of the update walk.
    class Killer : public SceneScript {
    public:
        std::vector<Node> victims;
        bool armed = false;
        void update() override {
            if (!armed)
                return;
            for (Node& v : victims)
                v->destroy();
            // Still usable until the frame ends.
            journal().push_back("killer sees " + victims.back()->name());
        }
    };
    auto& k = nodes[1]->addScript<Killer>();
    k.victims = {nodes[1], nodes[2]};
    eng->step(0.1f); // Killer starts
    k.armed = true;
    take();
    eng->step(0.1f);
    auto j = take();
    // The killer was added last, so it runs after n3; the doomed nodes still run their late hooks.
    EXPECT_THAT(j, ElementsAre("n0.update", "n1.update", "n2.update", "n3.update", "killer sees n2",
                               "n0.late", "n1.late", "n2.late", "n3.late", "n1.disable", "n1.destroy",
                               "n2.disable", "n2.destroy"));
    EXPECT_FALSE(nodes[1]);
    EXPECT_FALSE(nodes[2]);
    EXPECT_FALSE(child) << "children go with their parent";
    EXPECT_TRUE(nodes[3]);
    EXPECT_THROW(nodes[2]->name(), MissingNodeError);
    try {
        (void)nodes[2]->name();
    } catch (const MissingNodeError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("\"n2\""));
    }
    EXPECT_THROW(Node()->name(), MissingNodeError);
    EXPECT_EQ(eng->find("n2"), nullptr);
    eng->step(0.1f);
    EXPECT_THAT(take(), ElementsAre("n0.update", "n3.update", "n0.late", "n3.late"));
}

TEST_F(Frames, DelayedCallsByNameFallDueByFrameTime) {
    Node n = eng->createNode("n");
    auto& r = n->addScript<Recorder>();
    eng->step(0.1f);
    r.invoke("Ping", 0.3f);
    r.invoke("NoSuchMethod", 0.1f);
    EXPECT_TRUE(r.isInvoking("Ping"));
    take();
    std::vector<int> pingFrames;
    for (int f = 1; f <= 5; ++f) {
        eng->step(0.1f);
        for (auto& e : take())
            if (e == "r.Ping")
                pingFrames.push_back(f);
    }
    // Asked during frame 0 at t = 0.1: due at 0.4, the third frame after.
    EXPECT_THAT(pingFrames, ElementsAre(3));
    EXPECT_FALSE(r.isInvoking("Ping"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "has no method \"NoSuchMethod\""));

    r.invoke("Ping", 0.2f);
    r.cancelInvoke("Ping");
    frames(5);
    EXPECT_THAT(take(), ::testing::Not(::testing::Contains("r.Ping")));

    // Due at once, then every 0.2 s from the request: frames at +0.1, +0.2, +0.4 and +0.6.
    r.invokeRepeating("Ping", 0.0f, 0.2f);
    frames(6);
    auto j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "r.Ping"), 4);
    // Calls go with their script.
    n->destroy();
    frames(3);
    EXPECT_THAT(take(), ::testing::Not(::testing::Contains("r.Ping")));
}

TEST_F(Frames, DelayedCallsDueTogetherRunByDueTimeThenByRequest) {
    Node n = eng->createNode("n");
    auto& r = n->addScript<Recorder>();
    eng->step(0.1f);
    take();
    r.invoke("Say", 0.25f); // no argument: the method gets an empty text
    r.invoke("Ping", 0.2f);
    eng->step(0.3f);
    auto j = take();
    j.erase(std::remove_if(j.begin(), j.end(),
                           [](const std::string& s) {
                               return s.find("Ping") == std::string::npos &&
                                      s.find("Say") == std::string::npos;
                           }),
            j.end());
    EXPECT_THAT(j, ElementsAre("r.Ping", "r.Say:"));
}

TEST_F(Frames, ARoutineRunsOncePerFrameWaitsAndEnds) {
    Node n = eng->createNode("n");
    auto& r = n->addScript<Recorder>();
    eng->step(0.1f);
    int step = 0;
    std::vector<std::string> seen;
    r.startRoutine([&](RoutineControl& ctl) {
        ++step;
        seen.push_back("step" + std::to_string(step) + "@" + std::to_string(eng->frameCount()));
        if (step == 2)
            ctl.waitSeconds(0.5f);
        return step == 4;
    });
    frames(10);
    // First step at once (frame 1), next in frame 2; then half a second of 0.1 s frames.
    EXPECT_THAT(seen, ElementsAre("step1@1", "step2@2", "step3@7", "step4@8"));

    // A routine stops when its node is deactivated.
    int ticks = 0;
    r.startRoutine([&] {
        ++ticks;
        return false;
    });
    frames(2);
    n->setActive(false);
    frames(2);
    n->setActive(true);
    frames(2);
    EXPECT_EQ(ticks, 3);
}

TEST_F(Frames, LookupsSeeActiveNodesAndEnumerationSeesEverything) {
    eng->scenes().load("test_order");
    Node a = eng->find("A");
    ASSERT_TRUE(a);
    EXPECT_EQ(eng->find("A1"), a->child(0));
    EXPECT_EQ(eng->find("Sleeper"), nullptr) << "inactive nodes are not found by name";
    EXPECT_EQ(eng->findPath("A/A1"), a->child(0));
    EXPECT_THAT(eng->findByTag("first"), ElementsAre(a));
    auto tmpl = eng->resources().loadTemplate("scenes/test_enemy");
    ASSERT_TRUE(tmpl);
    Node keep = eng->createNode("Keeper");
    keep->dontDestroyOnLoad();
    std::vector<std::string> names;
    for (const Node& n : eng->allNodes())
        names.push_back(n->name());
    EXPECT_THAT(names, ::testing::IsSupersetOf({"Sleeper", "Enemy", "Bar", "Keeper", "A1"}));
    EXPECT_EQ(eng->find("Enemy"), nullptr) << "template prototypes are not in any scene";
    EXPECT_EQ(eng->find("Keeper"), keep);
}

TEST_F(Frames, FindByNameAnswersTheFirstActiveNodeOfATreeWalkAsTheWorldChanges) {
    // Roots r1 r2; "X" under r1's child, at r2, and among the survivors; the walk meets r1's first.
    Node r1 = eng->createNode("r1");
    Node r1a = eng->createNode("a", r1);
    Node deep = eng->createNode("X", r1a);
    Node r2 = eng->createNode("X");
    Node kept = eng->createNode("X");
    kept->dontDestroyOnLoad();
    Node later = eng->createNode("X", r1); // after "a" among r1's children: after `deep`
    struct Step {
        const char* what;
        std::function<void()> change;
        Node expected;
    };
    const Step steps[] = {
        {"depth first in child order", [] {}, deep},
        {"an inactive ancestor hides", [&] { r1a->setActive(false); }, later},
        {"a renamed node answers to its new name only", [&] { later->setName("Y"); }, r2},
        {"moved under an earlier root",
         [&] {
             later->setName("X");
             later->setParent(r1a);
             r1a->setActive(true);
         },
         deep},
        {"the scene before the survivors",
         [&] {
             deep->destroy();
             later->destroy();
             r2->destroy();
         },
         kept},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        frames(1);
        EXPECT_EQ(eng->find("X"), s.expected);
    }
    EXPECT_EQ(eng->find("Y"), nullptr);
    kept->setName("Z");
    EXPECT_EQ(eng->find("X"), nullptr);
    EXPECT_EQ(eng->find("Z"), kept);
}

TEST_F(Frames, LayersAndSortingLayersComeFromTheProjectFile) {
    EXPECT_EQ(eng->layerNameToIndex("Default"), 0);
    EXPECT_EQ(eng->layerNameToIndex("noenemy"), 10);
    EXPECT_EQ(eng->layerNameToIndex("nothing"), -1);
    EXPECT_EQ(eng->layerMask({"player", "enemy", "nothing"}), (1u << 8) | (1u << 9));
    EXPECT_FALSE(eng->layersCollide(10, 8));
    EXPECT_FALSE(eng->layersCollide(8, 10));
    EXPECT_TRUE(eng->layersCollide(8, 9));
    // The battle field: fighters rebound off the walls and each other; a drop spot meets only the
    // falling items; a captured enemy meets only the cage on its way there.
    struct Pair {
        const char* a;
        const char* b;
        bool collide;
    };
    for (const Pair& p :
         {Pair{"player", "enemy", true}, Pair{"wall", "player", true}, Pair{"wall", "enemy", true},
          Pair{"wall", "item", false}, Pair{"wall", "Default", false}, Pair{"item", "player", true},
          Pair{"item", "enemy", false}, Pair{"spot", "item", true}, Pair{"spot", "player", false},
          Pair{"spot", "enemy", false}, Pair{"spot", "spot", false}, Pair{"noenemy", "cage", true},
          Pair{"cage", "enemy", true}, Pair{"noenemy", "player", false}, Pair{"noenemy", "wall", false},
          Pair{"noenemy", "item", false}, Pair{"cage", "player", false}}) {
        const int a = eng->layerNameToIndex(p.a), b = eng->layerNameToIndex(p.b);
        ASSERT_GE(a, 0) << p.a;
        ASSERT_GE(b, 0) << p.b;
        EXPECT_EQ(eng->layersCollide(a, b), p.collide) << p.a << " / " << p.b;
        EXPECT_EQ(eng->layersCollide(b, a), p.collide) << p.b << " / " << p.a;
    }
    EXPECT_EQ(eng->sortingLayers().front(), "Default");
    EXPECT_LT(eng->sortingLayerIndex("Default"), eng->sortingLayerIndex("ui"));
    EXPECT_LT(eng->sortingLayerIndex("ui"), eng->sortingLayerIndex("ui2"));
}

// A project file that cannot be read stops the engine with a clear error, and leaves the process
// free to make the next engine.
TEST(EngineStart, ABrokenProjectFileIsRefusedAndAnotherEngineCanFollow) {
    testsupport::TempDir dir;
    std::ofstream(dir.path() / "project.json") << "{\"layers\": [";
    Log::setStderrEnabled(false);
    engine::EngineConfig broken;
    broken.assetRoots = {dir.path()};
    EXPECT_THROW(Engine{broken}, AssetFormatError);
    EXPECT_EQ(Engine::currentOrNull(), nullptr);
    Engine next(testsupport::testEngineConfig());
    EXPECT_EQ(&Engine::current(), &next);
    Log::setStderrEnabled(true);
}

TEST_F(Frames, VisibilityFollowsTheCameraView) {
    Node cam = eng->createNode("Main Camera");
    cam->setPosition({0, 0, -10});
    cam->add<Camera>();
    Node s = eng->createNode("sprite");
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, 100, 100}; // one unit square
    s->add<SpriteRenderer>().sprite = sprite;
    s->addScript<Recorder>().label = "s";
    eng->step(0.1f);
    s->setPosition({20, 0, 0});
    eng->step(0.1f);
    s->setPosition({5.5f, 0, 0}); // the view is 10 high and 5.625 wide, edge at 2.8125; half a unit of sprite
    eng->step(0.1f);
    s->setPosition({3.0f, 0, 0});
    eng->step(0.1f);
    auto j = take();
    std::vector<std::string> vis;
    for (auto& e : j)
        if (e == "s.visible" || e == "s.invisible")
            vis.push_back(e);
    EXPECT_THAT(vis, ElementsAre("s.visible", "s.invisible", "s.visible"));
}

TEST_F(Frames, ApplicationPauseReachesEveryScriptAtTheNextFrame) {
    Node n = eng->createNode("n");
    n->addScript<Recorder>();
    eng->step(0.1f);
    take();
    eng->setApplicationPaused(true);
    EXPECT_THAT(take(), IsEmpty());
    eng->step(0.1f);
    EXPECT_EQ(take().front(), "r.pause");
}

TEST_F(Frames, AnswersOfWorkersArePostedToTheFrameThread) {
    std::atomic<bool> ran{false};
    std::thread::id frameThread = std::this_thread::get_id(), seen;
    eng->workers().run([&] {
        eng->frameQueue().post([&] {
            seen = std::this_thread::get_id();
            ran = true;
        });
    });
    eng->workers().waitIdle();
    EXPECT_FALSE(ran);
    eng->step(0.1f);
    EXPECT_TRUE(ran);
    EXPECT_EQ(seen, frameThread);
}

namespace {
// Leaves a mark in the settings when it goes.
class SavesOnGoodbye : public SceneScript {
public:
    void onDestroy() override { engine().prefs().setInt("goodbye", engine().prefs().getInt("goodbye") + 1); }
};
} // namespace

// Closing the window shuts the engine down and ends the process without freeing the world: what the
// scripts do in their goodbyes must be on disk by then, and freeing later says no goodbye twice.
TEST(EngineShutdown, TellsEveryScriptOnceAndSavesWhatItsGoodbyesChanged) {
    testsupport::TempDir dir;
    const std::filesystem::path file = dir.path() / "prefs.json";
    engine::EngineConfig config = testsupport::testEngineConfig();
    config.prefsFile = file;
    Log::setStderrEnabled(false);
    registerEngineTestScripts();
    auto eng = makeEngine(config);
    Node n = eng->createNode("n");
    n->addScript<Recorder>();
    n->addScript<SavesOnGoodbye>();
    eng->step(0.1f);
    journal().clear();

    EXPECT_TRUE(eng->shutdown());
    EXPECT_THAT(journal(), ElementsAre("r.disable", "r.destroy"));
    EXPECT_EQ(PrefsStore(file).getInt("goodbye"), 1);

    journal().clear();
    eng.reset();
    EXPECT_THAT(journal(), IsEmpty());
    EXPECT_EQ(PrefsStore(file).getInt("goodbye"), 1);
    Log::setStderrEnabled(true);
}

namespace {
// The frame hook lives in a base class; the derived class adds nothing.
class HookInBase : public SceneScript {
public:
    int updates = 0;
    void update() override { ++updates; }
};
class DerivedQuiet : public HookInBase {};

class DisablesItself : public SceneScript {
public:
    int updates = 0;
    void start() override { setEnabled(false); }
    void update() override { ++updates; }
};

void registerEngineTestScripts() {
    testsupport::registerFixtureScripts();
    ScriptRegistry& registry = ScriptRegistry::instance();
    registry.add<Thrower>("TestThrower");
    registry.add<SavesOnGoodbye>("TestSavesOnGoodbye");
    registry.add<DerivedQuiet>("TestDerivedQuiet");
}
} // namespace

TEST_F(Frames, FrameHooksOfBaseClassesRunAndDisabledScriptsSkipThem) {
    Node n = eng->createNode("n");
    auto& byType = n->addScript<DerivedQuiet>();
    auto& byName = static_cast<DerivedQuiet&>(n->addScript("TestDerivedQuiet"));
    auto& quits = n->addScript<DisablesItself>();
    frames(3);
    EXPECT_EQ(byType.updates, 3);
    EXPECT_EQ(byName.updates, 3);
    EXPECT_EQ(quits.updates, 0);
    quits.setEnabled(true);
    n->setActive(false);
    frames(1);
    n->setActive(true);
    frames(2);
    EXPECT_EQ(quits.updates, 2);
    EXPECT_EQ(byType.updates, 5);
}

// The core alone, with nothing above it: no physics, UI, device services or adverts. It still loads a
// scene of its own component types and runs its frames; what it was not given says so when asked for.
TEST(BareEngine, RunsASceneWithoutAnyPartAboveTheCore) {
    Log::setStderrEnabled(false);
    LogCapture log;
    journal().clear();
    registerEngineTestScripts();
    {
        Engine eng(testsupport::testEngineConfig());
        eng.scenes().load("test_order");
        for (int i = 0; i < 3; ++i)
            eng.step(0.1f);
        EXPECT_EQ(std::count(journal().begin(), journal().end(), "B2.update"), 3);
        EXPECT_NE(eng.mainCamera(), nullptr);
        EXPECT_FALSE(eng.pointerTarget({540.0f, 960.0f}));
        EXPECT_THROW(eng.ads(), std::logic_error);
        EXPECT_THROW(eng.http(), std::logic_error);
        // The UI's types come with the composition.
        EXPECT_THROW(eng.scenes().load("test_ui"), SceneLoadError);
    }
    Log::setStderrEnabled(true);
}
