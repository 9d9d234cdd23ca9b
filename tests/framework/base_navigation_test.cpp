// Scene changes behind the tap sound and the delayed call by name, and the back stack.
#include "framework_fixture.h"

#include <gmock/gmock.h>

#include <set>

using engine::Node;
using fwtest::FrameworkTest;
using fwtest::Probe;
using ::testing::ElementsAre;

namespace {

// Drives scene changes through the script on the "Nav" node of the loaded scene and watches them
// from outside. enter() must come first, because nav() looks that node up in whatever scene is
// active at the time. run() then steps the engine and records scene names, while an unload
// callback and the list of played clips supply the other evidence.
class Navigation : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Each unload adds one empty entry, so only the size of loads carries meaning.
        eng->scenes().onUnloaded([this](const std::string&) { loads.push_back(""); });
    }
    // Steps frames and notes every scene that became active on the way.
    void run(int n, float dt = 0.1f) {
        for (int k = 0; k < n; ++k) {
            eng->step(dt);
            const std::string& s = eng->scenes().activeSceneName();
            // Repeats in a row are folded, so reloading the active scene leaves no trace here;
            // unload counts cover that case.
            if (visited.empty() || visited.back() != s)
                visited.push_back(s);
        }
    }
    void enter(const char* scene) {
        loadScene(scene);
        run(2);
    }
    Probe& nav() { return probeOn("Nav"); }
    int taps() {
        int k = 0;
        for (const auto& s : audio().played())
            k += s.clipName == "pichu";
        return k;
    }

    std::vector<std::string> visited;
    std::vector<std::string> loads;
};

TEST_F(Navigation, TwoLoadSceneCallsWithinTheDelayBothLoadTheLaterTarget) {
    enter("framework_nav_a");
    const std::size_t unloadsBefore = loads.size();
    nav().LoadScene("framework_nav_b");
    // One frame of 0.1 s puts the second call inside the delay of the first.
    run(1);
    nav().LoadScene("framework_nav_c");
    run(10);
    EXPECT_THAT(visited, ElementsAre("framework_nav_a", "framework_nav_c"));
    // visited would look the same after two loads of framework_nav_c in a row, so the unload count
    // proves there was one change.
    EXPECT_EQ(loads.size(), unloadsBefore + 1);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "次のシーン >- framework_nav_b"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "次のシーン >- framework_nav_c"));
    EXPECT_EQ(taps(), 2);
}

TEST_F(Navigation, LoadSceneWaitsForItsDelay) {
    enter("framework_nav_a");
    nav().LoadScene("framework_nav_b");
    EXPECT_EQ(nav().NScene, "framework_nav_b");
    run(2); // 0.2 s: not yet due
    EXPECT_EQ(eng->scenes().activeSceneName(), "framework_nav_a");
    // Five frames have now passed, which places the delay between 0.2 s and 0.5 s.
    run(3);
    EXPECT_EQ(eng->scenes().activeSceneName(), "framework_nav_b");
}

TEST_F(Navigation, NextSceneTapsTwiceAndLoadsTheSceneItNames) {
    enter("framework_nav_a");
    nav().NScene = "framework_nav_b";
    nav().NextScene();
    EXPECT_EQ(taps(), 1);
    run(6); // 0.6 s: the second tap came with LoadScene, the load not yet
    EXPECT_EQ(taps(), 2);
    EXPECT_EQ(eng->scenes().activeSceneName(), "framework_nav_a");
    run(8);
    EXPECT_EQ(eng->scenes().activeSceneName(), "framework_nav_b");
}

TEST_F(Navigation, BackSceneWithTwoEntriesLoadsThePreviousSceneWithoutPushingItAgain) {
    enter("framework_nav_a");
    enter("framework_nav_b");
    // The newest scene is at the front, so going back means dropping the front entry and loading
    // the next.
    ASSERT_THAT(*game::Base::scenes, ElementsAre("framework_nav_b", "framework_nav_a"));
    nav().BackScene();
    run(12);
    EXPECT_EQ(eng->scenes().activeSceneName(), "framework_nav_a");
    EXPECT_THAT(*game::Base::scenes, ElementsAre("framework_nav_a"));
    EXPECT_EQ(taps(), 2);
}

TEST_F(Navigation, BackSceneWithOnlyTheCurrentSceneEmptiesTheStackAndStays) {
    enter("framework_nav_a");
    const std::size_t unloadsBefore = loads.size();
    nav().BackScene();
    // The same wait that completes the load in the test with two entries, so an unchanged scene
    // here means no load was pending.
    run(12);
    EXPECT_EQ(eng->scenes().activeSceneName(), "framework_nav_a");
    EXPECT_TRUE(game::Base::scenes->empty());
    EXPECT_EQ(taps(), 1);
    EXPECT_EQ(loads.size(), unloadsBefore);
    EXPECT_FALSE(log.contains("次のシーン"));
}

TEST_F(Navigation, SceneBackWithoutAStackGivesNone) {
    enter("framework_nav_a");
    // No stack at all differs from an empty one: the pointer itself is null.
    game::Base::scenes.reset();
    EXPECT_EQ(nav().SceneBack(), std::nullopt);
    EXPECT_EQ(nav().SceneName(), "framework_nav_a");
}

} // namespace
