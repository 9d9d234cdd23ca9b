#include "platform/core/log.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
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
    auto file = dir.path() / "logs" / "bugsling.log";
    Log::setStderrEnabled(false);
    Log::setFile(file);
    Log::error("disk full");
    Log::setFile({});
    Log::info("not in the file");
    Log::setStderrEnabled(true);

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[error] disk full\n");
}
