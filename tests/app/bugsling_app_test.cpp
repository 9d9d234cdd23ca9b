// The headless app as a player's script or CI runs it: exit codes and the one-line reason.
#include "support/temp_dir.h"
#include "support/test_assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

struct AppRun {
    int code = -1;
    std::string output;
};

AppRun runApp(const std::string& args) {
    std::filesystem::path exe = std::filesystem::path(BUGSLING_BINARY_DIR) / "bugsling";
    AppRun r;
    std::string cmd = "'";
    cmd += exe.string();
    cmd += "' ";
    cmd += args;
    cmd += " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class App : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(BUGSLING_BINARY_DIR) / "bugsling"))
            GTEST_SKIP() << "the app is not built";
    }
    std::string dataArg() { return "--data-dir '" + data.path().string() + "'"; }
    // The scenes made for these runs live beside the tests, in front of the game's own assets.
    static std::string fixtureAssets() {
        std::string args;
        for (const auto& root : testsupport::testAssetRoots()) args += " --assets '" + root.string() + "'";
        return args;
    }
    testsupport::TempDir data{"bugsling-app"};
};

} // namespace

TEST_F(App, RunsFramesOfASceneAndExitsZero) {
    AppRun r = runApp("--headless --scene test_empty --frames 30 --dt 0.02 --lang ja --seed 5 --set GameServerUrl=https://127.0.0.1:1 " +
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
        {"--headless --scene test_broken --frames 1" + fixtureAssets(), "scene \"test_broken\" cannot be read"},
        {"--headless --frames 1", "--headless needs --scene NAME"},
        {"--headless --scene test_empty --frames many" + fixtureAssets(), "--frames needs a whole number"},
        {"--headless --scene test_empty --frames 1 --dt -1" + fixtureAssets(), "--dt needs a number of seconds"},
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

TEST_F(App, HelpListsTheOptions) {
    AppRun r = runApp("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* opt : {"--headless", "--scene", "--frames", "--dt", "--data-dir", "--lang", "--seed", "--assets", "--set"})
        EXPECT_THAT(r.output, ::testing::HasSubstr(opt));
}
