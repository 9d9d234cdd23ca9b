/*
 * Checks what the logger delivers to captures in memory and to its log file. A capture records
 * lines for as long as it lives, nested captures independently of each other, and lines from other
 * threads count too. The file tests set a path, log, and then set an empty path to end the file
 * output before they read it. The standard error switch is shared by the whole process, so each
 * test turns it back on.
 */
#include "platform/core/log.h"

#include "support/app_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

TEST(Log, CaptureKeepsLevelsAndOrderAndSeesOtherThreads) {
    Log::setStderrEnabled(false);
    LogCapture capture;
    Log::info("first");
    Log::warning("second");
    std::thread worker([] { Log::error("from a worker"); });
    // Joined before the lines are read, so the worker's line is certain to be there.
    worker.join();
    Log::setStderrEnabled(true);

    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"first", "second", "from a worker"}));
    EXPECT_TRUE(capture.contains("worker"));
    EXPECT_TRUE(capture.contains(LogLevel::Error, "worker"));
    EXPECT_FALSE(capture.contains(LogLevel::Info, "worker"));
}

TEST(Log, NestedCapturesSeeOnlyTheirOwnLifetime) {
    Log::setStderrEnabled(false);
    LogCapture outer;
    Log::info("before");
    {
        LogCapture inner;
        Log::info("during");
        EXPECT_EQ(inner.texts(), std::vector<std::string>{"during"});
    }
    Log::info("after");
    Log::setStderrEnabled(true);
    EXPECT_EQ(outer.texts(), (std::vector<std::string>{"before", "during", "after"}));
}

TEST(Log, WritesToTheLogFileOfTheDataFolder) {
    testsupport::TempDir dir;
    // Nothing here creates the "logs" folder; setting the file has to bring it about.
    auto file = dir.path() / "logs" / "bugsling.log";
    Log::setStderrEnabled(false);
    Log::setFile(file);
    Log::error("disk full");
    Log::setFile({});
    // The pattern below must match the whole text, so this line would fail the test if it reached
    // the file.
    Log::info("not in the file");
    Log::setStderrEnabled(true);

    const std::string text = testsupport::fileText(file);
    // Local wall-clock time stamp, then the level and the text.
    EXPECT_TRUE(
        std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[error\] disk full\n)")))
        << text;
}

TEST(Log, TheFileRotatesAtItsLimitKeepingOneOldFile) {
    testsupport::TempDir dir;
    const auto file = dir.path() / "bugsling.log";
    auto old = file;
    // Appends to the name itself and gives "bugsling.log.1"; the "/" operator would have made a
    // path below the file.
    old += ".1";
    const std::uintmax_t limit = 1000;
    Log::setStderrEnabled(false);
    // A file already past the limit from an earlier run is moved aside when the game starts.
    { std::ofstream(file) << std::string(2000, 'x') << '\n'; }
    Log::setFile(file, limit);
    // 2000 characters and the newline, moved as they were before the first new line is logged.
    EXPECT_EQ(testsupport::fileText(old).size(), 2001u);
    // Each text has at least 36 characters, so 100 lines make over 3600 bytes against a limit of
    // 1000. The file therefore rotates several times and the old "x" content must be pushed out.
    for (int i = 0; i < 100; ++i)
        Log::info("line " + std::to_string(i) + std::string(30, '.'));
    Log::setFile({});
    Log::setStderrEnabled(true);

    // The last line is in the current file, the one before it in the old one, nothing is split, no file
    // passes the limit, and only two files exist.
    const std::string current = testsupport::fileText(file), previous = testsupport::fileText(old);
    EXPECT_LE(current.size(), limit);
    EXPECT_LE(previous.size(), limit);
    EXPECT_NE(current.find("line 99."), std::string::npos);
    EXPECT_EQ(current.back(), '\n');
    EXPECT_EQ(previous.back(), '\n');
    EXPECT_EQ(previous.find('x'), std::string::npos) << "the oldest file is dropped, not kept as a third";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}
