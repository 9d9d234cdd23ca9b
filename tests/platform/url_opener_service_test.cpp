/*
 * Checks which addresses UrlOpener lets through, first with the static resolve, which yields
 * either the address to open or nothing plus a reason, then with open on an object whose launcher
 * only records. The fixture's launcher appends to a vector instead of starting a program. The
 * opener is built on the fixture's prefs store, so a setting changed in the middle of a test
 * decides the next open call.
 */
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/services/url_opener_service.h"

#include <gtest/gtest.h>

namespace {

using engine::UrlOpener;

// Ends in "id=" because the package id is appended directly; a further parameter of the market
// link, such as "&referrer=banner", is dropped.
constexpr const char* kStore = "https://store.example/app?id=";

TEST(UrlOpener, OnlyTheGamesSchemesPassAndMarketLinksBecomeTheStorePage) {
    struct Case {
        const char* url;
        const char* opened; // nullptr: refused
    } cases[] = {
        {"https://example.org/page?a=1&b=2", "https://example.org/page?a=1&b=2"},
        {"HTTP://example.org/", "HTTP://example.org/"},
        {"market://details?id=com.bugsling.pocketgarden",
         "https://store.example/app?id=com.bugsling.pocketgarden"},
        {"market://details?id=com.x_y.z&referrer=banner", "https://store.example/app?id=com.x_y.z"},
        {"market://details?id=", nullptr},
        {"market://details?id=a/../../b", nullptr},
        {"market://search?q=bugs", nullptr},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"intent://x#Intent;end", nullptr},
        {"--help", nullptr},
        {"-https://example.org/", nullptr},
        {"https://exa mple.org/", nullptr},
        {"https://example.org/\n--version", nullptr},
        {"https:///nohost", nullptr},
        {"http:example.org", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a reason left by an earlier refusal cannot satisfy the check
        // below.
        std::string reason;
        auto got = UrlOpener::resolve(c.url, kStore, &reason);
        if (c.opened) {
            ASSERT_TRUE(got) << c.url << ": " << reason;
            EXPECT_EQ(*got, c.opened);
        } else {
            // The message dereferences got only when the expectation fails, which is exactly when
            // it holds a value.
            EXPECT_FALSE(got) << c.url << " -> " << *got;
            EXPECT_FALSE(reason.empty()) << c.url;
        }
    }
    // A store page setting that is not a web address does not let a market link through.
    EXPECT_FALSE(UrlOpener::resolve("market://details?id=a.b", "file:///tmp/"));
}

class UrlOpenerTest : public ::testing::Test {
protected:
    UrlOpenerTest() {
        engine::Log::setStderrEnabled(false);
        opener.setLauncher([this](const std::string& url) {
            launched.push_back(url);
            return true;
        });
    }
    ~UrlOpenerTest() override { engine::Log::setStderrEnabled(true); }

    engine::PrefsStore prefs;
    // Must follow prefs, which it is constructed from.
    UrlOpener opener{prefs};
    std::vector<std::string> launched;
    engine::LogCapture log;
};

TEST_F(UrlOpenerTest, NothingStartsUnlessTheSettingAllowsIt) {
    // With the setting absent, open still returns the resolved address and adds it to requested();
    // only the launch is held back.
    EXPECT_EQ(opener.open("market://details?id=com.bugsling.game"),
              std::string(engine::kDefaultStorePageUrl) + "com.bugsling.game");
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(opener.requested().size(), 1u);
    EXPECT_TRUE(log.contains("OpenUrlsWithSystem is off"));

    prefs.setString(engine::kOpenUrlsSettingKey, "1");
    prefs.setString(engine::kStorePageUrlKey, kStore);
    opener.open("market://details?id=com.bugsling.game");
    // Refused by its scheme although launching is now on, so the count below stays at 1 and a
    // warning is logged.
    opener.open("file:///etc/passwd");
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], "https://store.example/app?id=com.bugsling.game");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "URL not opened"));

    // Switches off an opener that has already launched once: the setting is read again at each
    // open. It is written as an integer here and as the string "1" above, and both forms must
    // work.
    prefs.setInt(engine::kOpenUrlsSettingKey, 0);
    opener.open("https://example.org/");
    EXPECT_EQ(launched.size(), 1u);
}

} // namespace
