/*
 * Runs scene changes through an engine and compares the order of script hooks, unload events and
 * load requests with a written sequence. The fixture scripts, the unload handler and Loader write
 * to one shared journal, which a test empties with events() just before the step it wants to look
 * at. A load asked for by the test body, between frames, is done when the call returns; one asked
 * for by Loader::update() happens later, and where it falls in the frame is what the first two
 * tests pin down.
 */
#include "engine_fixture.h"

#include <gmock/gmock.h>

using namespace engine;
using ::testing::ElementsAre;
using testsupport::journal;

namespace {

// Loads a scene from its frame hook, as navigation code does.
class Loader : public SceneScript {
public:
    std::string target;
    bool async = false;
    bool fired = false;
    void update() override {
        // An empty target keeps the script idle, so a test can add it first and name the scene
        // afterwards.
        if (fired || target.empty())
            return;
        // Set before the request is made, so a loader that is still alive in a later frame does
        // not ask again.
        fired = true;
        journal().push_back(std::string("ask ") + (async ? "async " : "") + target);
        if (async)
            engine().scenes().loadAsync(target);
        else
            engine().scenes().load(target);
        // Its place in the journal shows that the call returned before the old scene went: the
        // disable and destroy lines must come after it.
        journal().push_back("asked");
    }
};

class Scenes : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::registerFixtureScripts();
        ScriptRegistry::instance().add<Loader>("TestLoader");
        journal().clear();
        // The name passed in is that of the scene that goes. The event comes after the old
        // scripts' destroy hooks and before the new scripts' enable hooks.
        eng->scenes().onUnloaded([](const std::string& name) { journal().push_back("unloaded " + name); });
    }
    std::vector<std::string> take() {
        // Copied before the clear, since journal() gives access to the shared list itself.
        auto j = journal();
        journal().clear();
        return j;
    }
    // The journal without frame and late hooks, which only make the sequences long.
    std::vector<std::string> events() {
        auto j = take();
        // Matches by ending, so "N.update" goes while "A.start" stays. Loader's own lines end in a
        // scene name or in "asked" and are kept.
        std::erase_if(j, [](const std::string& s) {
            return s.ends_with(".update") || s.ends_with(".late") || s.ends_with(".fixed");
        });
        return j;
    }
};

} // namespace

TEST_F(Scenes, ALoadFromAFrameHookTakesEffectAtTheEndOfTheFrame) {
    eng->scenes().load("test_next");
    eng->step(0.1f);
    Node loaderNode = eng->createNode("loader");
    auto& l = loaderNode->addScript<Loader>();
    l.target = "test_order";
    // Called only to empty the journal: what the first load and its frame logged must not show up
    // in the check below.
    events();
    eng->step(0.1f);
    // The new scripts are enabled in the same step that removes the old scene, but their start
    // hooks wait for the next step.
    EXPECT_THAT(events(),
                ElementsAre("ask test_order", "asked", "N.disable", "N.destroy", "unloaded test_next",
                            "A.enable", "A1.enable", "B.enable", "B2.enable"));
    EXPECT_EQ(eng->scenes().activeSceneName(), "test_order");
    // The loader node was created in test_next without being marked to stay, so it went with that
    // scene.
    EXPECT_FALSE(loaderNode);
    eng->step(0.1f);
    EXPECT_THAT(events(), ElementsAre("A.start", "A1.start", "B.start", "B2.start"));
}

TEST_F(Scenes, AnAsyncLoadTakesEffectAtThePendingLoadPointOfTheNextFrame) {
    eng->scenes().load("test_next");
    eng->step(0.1f);
    Node loaderNode = eng->createNode("loader");
    auto& l = loaderNode->addScript<Loader>();
    l.target = "test_order";
    l.async = true;
    events();
    eng->step(0.1f);
    // The first step only takes the request: no script is disabled, and test_next is still the
    // active scene.
    EXPECT_THAT(events(), ElementsAre("ask async test_order", "asked"));
    EXPECT_EQ(eng->scenes().activeSceneName(), "test_next");
    eng->step(0.1f);
    // The old scene goes, the event fires, and the new scripts start in the same frame after it.
    EXPECT_THAT(events(), ElementsAre("N.disable", "N.destroy", "unloaded test_next", "A.enable", "A1.enable",
                                      "B.enable", "B2.enable", "A.start", "A1.start", "B.start", "B2.start"));
    EXPECT_EQ(eng->scenes().activeSceneName(), "test_order");
}

TEST_F(Scenes, SurvivorsMoveToThePersistentRootAndStay) {
    eng->scenes().load("test_next");
    Node keep = eng->createNode("Music");
    Node keepChild = eng->createNode("Track", keep);
    keepChild->dontDestroyOnLoad(); // marks its root
    Node gone = eng->find("N");
    // Asked for between frames, so the handles can be checked right after it, without a step.
    eng->scenes().load("test_order");
    EXPECT_TRUE(keep);
    EXPECT_TRUE(keepChild);
    EXPECT_FALSE(gone);
    EXPECT_EQ(eng->find("Music"), keep);
    // One entry, although the mark was set on the child: Track stays below Music and does not
    // become a root of its own.
    EXPECT_THAT(eng->persistentRoots(), ElementsAre(keep));
    EXPECT_EQ(keep->containerName(), "DontDestroyOnLoad");
    EXPECT_EQ(eng->find("A")->containerName(), "test_order");
}

TEST_F(Scenes, UnknownAndBrokenScenes) {
    eng->scenes().load("test_next");
    // Between frames a failed load throws at the caller. loadAsync() checks the name at once too,
    // not when the load falls due.
    EXPECT_THROW(eng->scenes().load("no_such_scene"), SceneLoadError);
    EXPECT_THROW(eng->scenes().loadAsync("no_such_scene"), SceneLoadError);
    EXPECT_THROW(eng->scenes().load("../project"), SceneLoadError);
    // Here the name is known but the file cannot be read, which has to come out before anything of
    // the old scene is taken down.
    EXPECT_THROW(eng->scenes().load("test_broken"), SceneLoadError);
    EXPECT_EQ(eng->scenes().activeSceneName(), "test_next") << "a file that cannot be read keeps the scene";
    EXPECT_TRUE(eng->find("N"));
    // Inside a frame the failure is logged and the frame goes on.
    Node loaderNode = eng->createNode("loader");
    loaderNode->addScript<Loader>().target = "no_such_scene";
    eng->step(0.1f);
    eng->step(0.1f);
    EXPECT_TRUE(log.contains(LogLevel::Error, "no scene is named \"no_such_scene\""));
}

TEST_F(Scenes, AFileReadAheadByPrepareServesOnlyItsOwnScene) {
    eng->workers().setInline(true); // the file is read by the time prepare() returns
    eng->scenes().prepare("test_order");
    // The file waiting from prepare() belongs to another scene. If load() took whatever was ready,
    // A would appear here instead of N.
    eng->scenes().load("test_next");
    EXPECT_EQ(eng->scenes().activeSceneName(), "test_next");
    EXPECT_TRUE(eng->find("N"));
    EXPECT_FALSE(eng->find("A"));
    eng->scenes().prepare("test_order");
    eng->scenes().load("test_order");
    EXPECT_TRUE(eng->find("A"));
    EXPECT_FALSE(eng->find("N"));
    // A file read ahead that is broken is refused as it is without, keeping the scene.
    eng->scenes().prepare("test_broken");
    EXPECT_THROW(eng->scenes().load("test_broken"), SceneLoadError);
    EXPECT_EQ(eng->scenes().activeSceneName(), "test_order");
}

TEST_F(Scenes, HandlersCanBeRemoved) {
    int calls = 0;
    auto id = eng->scenes().onUnloaded([&](const std::string&) { ++calls; });
    // Counted through: the first load has nothing to unload (0), the second unloads test_next
    // although it loads the same scene again (1), and the third comes after unsubscribe() and adds
    // nothing.
    eng->scenes().load("test_next");
    eng->scenes().load("test_next");
    eng->scenes().unsubscribe(id);
    eng->scenes().load("test_next");
    EXPECT_EQ(calls, 1) << "the first load unloads nothing";
}
