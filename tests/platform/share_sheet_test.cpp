/*
 * Shares two items through one ShareSheet and reads its file back, expecting one JSON object per
 * line in the order shared. The same shares must show up in the log and in sheet.shared(). Log
 * output to stderr is off while the test runs.
 */
#include "platform/core/log.h"
#include "platform/services/share_sheet.h"
#include "support/temp_dir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(ShareSheet, EachShareIsLoggedAndAppendedAsOneLineWithOrWithoutAPicture) {
    engine::Log::setStderrEnabled(false);
    engine::LogCapture log;
    testsupport::TempDir dir;
    // Nothing here creates the folder "deeper", so the sheet has to make it before it can write.
    auto file = dir / "deeper" / engine::kSharesFileName;
    engine::ShareSheet sheet(file);
    sheet.share(
        {"Ostravel!! #ferrulon #bugsling ", "https://store/app", std::string("/data/screenShot.png")});
    // The line break has to be escaped in the file. Written raw, it would split the record in two
    // and the third getline below would find a line.
    sheet.share({"line one\nline \"two\"", "https://store/app", std::nullopt});

    std::ifstream in(file);
    std::string a, b, extra;
    ASSERT_TRUE(std::getline(in, a));
    ASSERT_TRUE(std::getline(in, b));
    EXPECT_FALSE(std::getline(in, extra));
    auto first = nlohmann::json::parse(a), second = nlohmann::json::parse(b);
    EXPECT_EQ(first["image"], "/data/screenShot.png");
    EXPECT_EQ(second["text"], "line one\nline \"two\"");
    EXPECT_TRUE(second["image"].is_null());
    EXPECT_TRUE(
        log.contains("Share: text \"Ostravel!! #ferrulon #bugsling \", link \"https://store/app\", image "
                     "\"/data/screenShot.png\""));
    EXPECT_TRUE(log.contains(", image none"));
    EXPECT_EQ(sheet.shared().size(), 2u);
    engine::Log::setStderrEnabled(true);
}

} // namespace
