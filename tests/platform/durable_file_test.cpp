#include "platform/core/durable_file.h"

#include "support/app_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Two writers of one file at once, as two games on one data folder would be: each write goes through
// a temporary of its own, so a reader always finds one whole write of one of them, never a mix, and
// no write fails for the other's.
TEST(DurableFile, TwoWritersAtOnceNeverMixTheirWrites) {
    testsupport::TempDir dir;
    const std::filesystem::path file = dir / "prefs.json";
    constexpr std::size_t kSize = 32 * 1024;
    constexpr int kWrites = 60;
    engine::writeFileDurably(file, std::string(kSize, 'a'));

    std::atomic<int> running{2};
    std::atomic<int> failures{0};
    auto writer = [&](char c) {
        for (int i = 0; i < kWrites; ++i) {
            try {
                engine::writeFileDurably(file, std::string(kSize + static_cast<std::size_t>(i), c));
            } catch (const std::exception&) {
                ++failures;
            }
        }
        --running;
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    int mixed = 0;
    while (running > 0) {
        const std::string text = testsupport::fileText(file);
        const bool whole = text.size() >= kSize && text.size() < kSize + kWrites &&
                           std::all_of(text.begin(), text.end(), [&](char c) { return c == text[0]; });
        mixed += whole ? 0 : 1;
    }
    a.join();
    b.join();
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"prefs.json"}); // no temporary is left
}

TEST(DurableFile, LeftoverTemporariesOfAFileAreFoundAndRemoved) {
    testsupport::TempDir dir;
    const std::filesystem::path file = dir / "prefs.json";
    for (const char* name : {"prefs.json", "prefs.json.tmp", "prefs.json.tmp-Ab3xYz", "prefs.json.tmp-zzzzzz",
                             "prefs.json.tmp-toolong", "prefs.json.tmpx",
                             "prefs.json.corrupt-20270101-093000", "other.json.tmp-Ab3xYz", "log.txt"})
        std::ofstream(dir / name) << "x";
    engine::removeDurableTemporaries(file);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"log.txt", "other.json.tmp-Ab3xYz", "prefs.json",
                                                             "prefs.json.corrupt-20270101-093000",
                                                             "prefs.json.tmp-toolong", "prefs.json.tmpx"}));
}

} // namespace
