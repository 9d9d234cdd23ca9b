// The headless app as a player's script or CI runs it: exit codes and the one-line reason.
#include "platform/core/data_folder_lock.h"
#include "support/app_run.h"
#include "support/temp_dir.h"
#include "support/test_assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using testsupport::AppRun;
using testsupport::fileText;
using testsupport::runApp;

class App : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(testsupport::appPath()))
            GTEST_SKIP() << "the app is not built";
    }
    std::string dataArg() { return "--data-dir '" + data.path().string() + "'"; }
    // The scenes made for these runs live beside the tests, in front of the game's own assets.
    static std::string fixtureAssets() {
        std::string args;
        for (const auto& root : testsupport::testAssetRoots())
            args += " --assets '" + root.string() + "'";
        return args;
    }
    testsupport::TempDir data{"bugsling-app"};
};

} // namespace

TEST_F(App, RunsFramesOfASceneAndExitsZero) {
    AppRun r = runApp("--headless --scene test_empty --frames 30 --dt 0.02 --lang ja --seed 5 --set "
                      "GameServerUrl=https://127.0.0.1:1 " +
                      dataArg() + fixtureAssets());
    EXPECT_EQ(r.code, 0) << r.output;
    // --set stores a text setting, and the settings are saved at the end.
    EXPECT_TRUE(std::filesystem::exists(data / "prefs.json"));
}

TEST_F(App, FailuresExitNonZeroWithOneLine) {
    struct Case {
        std::string args;
        std::string reason;
    };
    const Case cases[] = {
        {"--headless --scene no_such_scene --frames 1", "unknown scene \"no_such_scene\""},
        {"--headless --scene test_broken --frames 1" + fixtureAssets(),
         "scene \"test_broken\" cannot be read"},
        {"--headless --frames 1", "--headless needs --scene NAME"},
        {"--headless --scene test_empty --frames many" + fixtureAssets(), "--frames needs a whole number"},
        {"--headless --scene test_empty --frames 1 --dt -1" + fixtureAssets(),
         "--dt needs a number of seconds"},
        {"--headless --scene test_empty --frames 1 --clock 20271301000000" + fixtureAssets(),
         "--clock needs a time yyyyMMddHHmmss"},
        {"--scene test_empty --clock 20270101000000", "--clock needs --headless"},
        {"--bogus", "unknown option \"--bogus\""},
        {"--headless --scene test_empty --frames 1 --assets /nonexistent/folder", "no assets folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        AppRun r = runApp(c.args + " " + dataArg());
        EXPECT_NE(r.code, 0);
        EXPECT_THAT(r.output, ::testing::HasSubstr(c.reason));
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

// A battle played from a file of pointer events, twice: the same events, seed and frame time give the
// same battle (its last frame, pixel for pixel) and the same stored settings, save object included; the
// same run without the events ends elsewhere. The clock is set: a battle won stamps its achievement.
TEST_F(App, PointerEventsReplayTheSameBattle) {
    const std::string script = std::string(BUGSLING_SOURCE_DIR) + "/tests/fixtures/input/battle_shots.txt";
    std::string frames[3], prefs[3];
    for (int run = 0; run < 3; ++run) {
        testsupport::TempDir dir{"bugsling-replay"};
        AppRun r = runApp("--headless --scene SampleScene --frames 3300 --dt 0.0166667 --seed 11 --clock "
                          "20270101000000 --lang en "
                          "--set GameServerUrl=https://127.0.0.1:1 --capture '" +
                          (dir / "last.png").string() + "' --data-dir '" + dir.path().string() + "'" +
                          (run < 2 ? " --input '" + script + "'" : std::string()));
        ASSERT_EQ(r.code, 0) << r.output;
        frames[run] = fileText(dir / "last.png");
        prefs[run] = fileText(dir / "prefs.json");
    }
    ASSERT_FALSE(frames[0].empty());
    EXPECT_TRUE(frames[0] == frames[1]) << "the replay drew another last frame";
    EXPECT_EQ(prefs[0], prefs[1]);
    EXPECT_FALSE(frames[0] == frames[2]) << "the shots changed nothing";
}

// A second game on a data folder in use stops at once with one line that says so, and leaves the
// folder's settings alone; once the first game is gone, it starts.
TEST_F(App, ASecondGameOnAFolderInUseStopsAndSaysSo) {
    const std::string args =
        "--headless --scene test_empty --frames 3 --set GameServerUrl=https://127.0.0.1:1 " + dataArg() +
        fixtureAssets();
    {
        engine::DataFolderLock first(data.path());
        ASSERT_TRUE(first.held()) << first.problem();
        AppRun r = runApp(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_THAT(r.output, ::testing::HasSubstr("is in use by another bugsling (process " +
                                                   std::to_string(::getpid()) + ")"));
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_FALSE(std::filesystem::exists(data / "prefs.json"));
    }
    AppRun r = runApp(args);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(data / "prefs.json"));
}

TEST_F(App, BadPointerEventsStopTheRunWithTheLine) {
    testsupport::TempDir dir{"bugsling-badinput"};
    std::ofstream(dir / "events.txt") << "10 press 1 2\n5 release 1 2\n";
    AppRun r = runApp("--headless --scene test_empty --frames 1 --input '" + (dir / "events.txt").string() +
                      "' " + dataArg() + fixtureAssets());
    EXPECT_NE(r.code, 0);
    EXPECT_THAT(r.output, ::testing::HasSubstr("line 2: frame 5 comes after frame 10"));
    r = runApp("--scene test_empty --input x.txt " + dataArg());
    EXPECT_THAT(r.output, ::testing::HasSubstr("--input needs --headless"));
}

TEST_F(App, HelpListsTheOptions) {
    AppRun r = runApp("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* opt : {"--headless", "--scene", "--frames", "--dt", "--data-dir", "--lang", "--seed",
                            "--assets", "--set", "--input", "--clock", "--sync-workers"})
        EXPECT_THAT(r.output, ::testing::HasSubstr(opt));
}
