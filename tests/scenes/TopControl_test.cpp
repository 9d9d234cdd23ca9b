#include "scenes/TopControl.h"

#include "scenes/scenes_fixture.h"

namespace {

using scenetest::MenuSceneTest;

class Title : public MenuSceneTest {
protected:
    float titleAlpha() const { return find("Title")->require<engine::Text>().color.a; }
};

// Frames of a quarter second keep every sum exact: -1 + 0.25 n while rising, then down from 2.25.
TEST_F(Title, FadesInFromBelowZeroAndOutOnceAlphaPassesTwo) {
    loadScene("title");
    struct Step {
        int frame;
        float alpha;
    };
    const Step steps[] = {{1, -0.75f}, {4, 0.f}, {8, 1.f}, {12, 2.f}, {13, 2.25f}, {14, 2.f}, {20, 0.5f}};
    int done = 0;
    for (const Step& s : steps) {
        frames(s.frame - done, 0.25f);
        done = s.frame;
        EXPECT_FLOAT_EQ(titleAlpha(), s.alpha) << "after frame " << s.frame;
    }
}

TEST_F(Title, MovesToTheNamedSceneFiveSecondsInWithTheTapSound) {
    loadScene("title");
    scriptOn<game::TopControl>("Title").nxtScene = "zukan";
    frames(49); // 4.9 s
    EXPECT_EQ(timesPlayed("pichu"), 0);
    EXPECT_EQ(eng->scenes().activeSceneName(), "title");
    frames(2); // Next is due at 5 s: the tap sound, then the load 0.3 s later
    EXPECT_EQ(timesPlayed("pichu"), 1);
    EXPECT_EQ(eng->scenes().activeSceneName(), "title");
    frames(4);
    EXPECT_EQ(eng->scenes().activeSceneName(), "zukan");
}

// A next scene that this build does not have: the move fails with plain words in the log, and the
// title stays up and running.
TEST_F(Title, AMissingNextSceneIsLoggedAndTheTitleStays) {
    loadScene("title");
    EXPECT_EQ(scriptOn<game::TopControl>("Title").nxtScene, "main");
    scriptOn<game::TopControl>("Title").nxtScene = "nowhere";
    frames(60);
    EXPECT_TRUE(
        logged(engine::LogLevel::Error, "the scene after the title, \"nowhere\", is not in this build"));
    EXPECT_EQ(eng->scenes().activeSceneName(), "title");
    frames(1);
    EXPECT_TRUE(find("Title"));
}

} // namespace
