/*
 * Runs the advertising service without an engine: a fake host answers its settings and notes the
 * pauses, and the tests step it with frames of 0.1 s and made-up pointer states. Adverts are
 * loaded through static calls that reach the living service, so one must exist before a load.
 * Results of start, load and show come out in a later update(), which is why frames run between a
 * call and its checks. update() also answers whether the adverts took the pointer.
 */
#include "platform/ads/ads_banner.h"
#include "platform/ads/ads_fullscreen.h"
#include "platform/ads/ads_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace engine;

class FakeHost : public AdHost {
public:
    // Tests may change this between calls, as with AdsFailShow after a load. std::less<> lets
    // find() take the string_view without building a string.
    std::map<std::string, std::string, std::less<>> settings;
    std::vector<bool> pauses;
    // A key that is not set reads as empty text, and the service then falls back on its own
    // default; loadRewarded() relies on this for the load delay.
    std::string setting(std::string_view key) const override {
        auto it = settings.find(key);
        return it == settings.end() ? std::string() : it->second;
    }
    std::optional<std::string> loadText(std::string_view) const override { return std::nullopt; }
    int screenWidth() const override { return 1080; }
    int screenHeight() const override { return 1920; }
    void applicationPause(bool paused) override { pauses.push_back(paused); }
};

AdCatalogue houseAdverts() {
    return AdCatalogue::parse(R"([
        {"id": "strip", "kind": "banner", "picture": "Ads/strip.svg", "title": "Strip"},
        {"id": "hop", "kind": "fullscreen", "picture": "Ads/hop.svg", "title": "Hop"},
        {"id": "dig", "kind": "rewarded", "picture": "dig", "title": "Dig"}
    ])");
}

class AdServiceTest : public ::testing::Test {
protected:
    // Declared before the service, which is built on it, so it is created first and destroyed
    // last.
    FakeHost host;
    AdService service{host};
    std::vector<std::string> events;

    void SetUp() override { service.setCatalogue(houseAdverts()); }

    // Frames of 0.1 s without pointer use; answers whether any frame took the pointer.
    bool frames(int n, AdPointer p = {}) {
        // The |= below calls update() in each frame even after one has taken the pointer; a
        // short-circuiting || would stop the clock.
        bool captured = false;
        for (int i = 0; i < n; ++i)
            captured |= service.update(0.1f, p);
        return captured;
    }

    // Attach this before the frame that opens the advert, or the opening events are missed. The
    // handlers keep their own copy of the name, so it may be a temporary.
    template <class T> void record(T& ad, const std::string& name) {
        ad.onAdFullScreenContentOpened += [this, name] { events.push_back(name + " opened"); };
        ad.onAdImpressionRecorded += [this, name] { events.push_back(name + " impression"); };
        ad.onAdPaid += [this, name](const AdValue&) { events.push_back(name + " paid"); };
        ad.onAdClicked += [this, name] { events.push_back(name + " clicked"); };
        ad.onAdFullScreenContentClosed += [this, name] { events.push_back(name + " closed"); };
        ad.onAdFullScreenContentFailed +=
            [this, name](const AdError& e) { events.push_back(name + " failed " + std::to_string(e.code)); };
    }

    // Runs 0.6 s of frames, enough for the default load delay, so the callback writes to the local
    // while it still exists. A failed load is reported and gives null; ASSERT macros do not fit
    // here because they return without a value.
    std::shared_ptr<RewardedAd> loadRewarded(const std::string& unit = "live-rewarded") {
        std::shared_ptr<RewardedAd> got;
        RewardedAd::load(unit, AdRequest{}, [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError> e) {
            EXPECT_FALSE(e.has_value());
            got = ad;
        });
        frames(6);
        if (!got)
            ADD_FAILURE() << "no rewarded advert loaded";
        return got;
    }
};

TEST_F(AdServiceTest, StartCompletesOnTheNextUpdateNotInsideTheCall) {
    bool done = false;
    service.start([&](const InitializationStatus&) { done = true; });
    EXPECT_FALSE(done);
    EXPECT_FALSE(service.isStarted());
    frames(1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(service.isStarted());
}

TEST_F(AdServiceTest, LoadCompletesAfterTheDelayOfFrameTime) {
    host.settings["AdsLoadDelay"] = "0.35";
    std::shared_ptr<InterstitialAd> got;
    int calls = 0;
    InterstitialAd::load("live", AdRequest{},
                         [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
                             ++calls;
                             got = ad;
                             EXPECT_FALSE(e);
                         });
    // Three frames give 0.3 s, short of the 0.35 s set; the fourth gives 0.4 s and completes the
    // load.
    frames(3);
    EXPECT_EQ(calls, 0);
    frames(1);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->canShowAd());
    EXPECT_EQ(got->advert().id, "hop"); // an interstitial takes a full-screen picture, never the strip
    ASSERT_TRUE(got->getResponseInfo());
    EXPECT_NE(got->getResponseInfo()->toString().find("hop"), std::string::npos);
    frames(10);
    EXPECT_EQ(calls, 1);
}

// The setting is "all" or "1" for every format, a comma-separated list of format names with spaces
// allowed, or "0" or empty for none. So "banner, app_open" fails an app-open load, while
// "rewarded" leaves an interstitial alone.
TEST_F(AdServiceTest, FailureSettingsPickTheirFormats) {
    struct Case {
        const char* failLoad;
        AdFormat format;
        bool fails;
    };
    const Case cases[] = {
        {"all", AdFormat::Interstitial, true},
        {"1", AdFormat::Rewarded, true},
        {"rewarded", AdFormat::Rewarded, true},
        {"rewarded", AdFormat::Interstitial, false},
        {"banner, app_open", AdFormat::AppOpen, true},
        {"0", AdFormat::AppOpen, false},
        {"", AdFormat::Rewarded, false},
    };
    for (const auto& c : cases) {
        host.settings["AdsFailLoad"] = c.failLoad;
        std::optional<AdError> error;
        bool gotAd = false;
        // Generic because each load hands over a shared_ptr of its own type. Either the error or
        // the advert must come, not both.
        auto done = [&](auto ad, std::optional<AdError> e) {
            error = e;
            gotAd = ad != nullptr;
        };
        if (c.format == AdFormat::Interstitial)
            InterstitialAd::load("u", {}, done);
        if (c.format == AdFormat::Rewarded)
            RewardedAd::load("u", {}, done);
        if (c.format == AdFormat::AppOpen)
            AppOpenAd::load("u", {}, done);
        frames(6);
        EXPECT_EQ(error.has_value(), c.fails) << c.failLoad;
        EXPECT_EQ(gotAd, !c.fails) << c.failLoad;
    }
}

TEST_F(AdServiceTest, EmptyUnitIdAndEmptyCatalogueFailWithTheirCodes) {
    std::optional<AdError> error;
    InterstitialAd::load("", {}, [&](auto, std::optional<AdError> e) { error = e; });
    frames(6);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ad_error::InvalidRequest);

    service.setCatalogue(AdCatalogue{});
    // Cleared so that the code of the first load cannot stand in for the second.
    error.reset();
    AppOpenAd::load("u", {}, [&](auto, std::optional<AdError> e) { error = e; });
    frames(6);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ad_error::NoFill);
}

TEST_F(AdServiceTest, FullScreenShowPausesTheGameTakesThePointerAndClosesWithItsButton) {
    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::load("u", {}, [&](auto a, auto) { ad = a; });
    frames(6);
    ASSERT_TRUE(ad);
    record(*ad, "i");
    ad->show();
    // The advert counts as spent as soon as show() is called, although it has not opened yet.
    EXPECT_FALSE(ad->canShowAd());
    EXPECT_TRUE(events.empty()); // nothing is raised inside show()
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"i opened", "i impression", "i paid"}));
    EXPECT_EQ(host.pauses, (std::vector<bool>{true}));
    ASSERT_TRUE(service.overlay().fullScreen);

    // A tap on the picture is a click and never reaches the game.
    AdPointer tap{true, false, true, 0.5f, 0.5f};
    // The flags mean pressed, released and held, followed by a position in fractions of the
    // screen. The click is checked after the release, in the second update.
    EXPECT_TRUE(service.update(0.1f, tap));
    EXPECT_TRUE(service.update(0.1f, AdPointer{false, true, false, 0.5f, 0.5f}));
    EXPECT_EQ(events.back(), "i clicked");

    // Copied, because closing the advert removes it from the overlay while the coordinates are
    // used once more below.
    const AdRect close = service.overlay().fullScreen->closeButton;
    const float cx = close.x + close.w / 2, cy = close.y + close.h / 2;
    EXPECT_TRUE(service.update(0.1f, AdPointer{true, false, true, cx, cy}));
    EXPECT_TRUE(service.update(0.1f, AdPointer{false, true, false, cx, cy}));
    EXPECT_EQ(events.back(), "i closed");
    EXPECT_EQ(host.pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(service.overlay().fullScreen);
    EXPECT_FALSE(service.update(0.1f, AdPointer{true, false, true, cx, cy})); // the game has it back

    // Shown once: a second show fails to open.
    ad->show();
    frames(1);
    EXPECT_EQ(events.back(), "i failed " + std::to_string(ad_error::AlreadyShown));
}

TEST_F(AdServiceTest, ShowFailureSettingSpendsTheAdvertWithoutPausing) {
    auto ad = loadRewarded();
    ASSERT_TRUE(ad);
    record(*ad, "r");
    host.settings["AdsFailShow"] = "rewarded";
    int rewards = 0;
    ad->show([&](const Reward&) { ++rewards; });
    // These 8 s leave time for a reward that must not come; the failure is the sole event, and the
    // advert cannot be tried again.
    frames(80);
    EXPECT_EQ(events, (std::vector<std::string>{"r failed " + std::to_string(ad_error::ShowFailed)}));
    EXPECT_TRUE(host.pauses.empty());
    EXPECT_FALSE(ad->canShowAd());
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdServiceTest, RewardIsPaidOnceAfterTheCountdownAndNotWhenClosedEarly) {
    host.settings["AdsRewardSeconds"] = "1";
    host.settings["AdsRewardAmount"] = "300";
    host.settings["AdsRewardType"] = "coin";
    auto early = loadRewarded();
    int rewards = 0;
    early->show([&](const Reward&) { ++rewards; });
    // One frame opens the advert and four count 0.4 s of the 1 s needed, so closing here forfeits
    // the reward, even after two more seconds. The close also frees the screen for the next
    // advert.
    frames(5);
    service.closeFullScreen();
    frames(20);
    EXPECT_EQ(rewards, 0);

    auto full = loadRewarded();
    std::vector<Reward> paid;
    full->show([&](const Reward& r) { paid.push_back(r); });
    frames(10); // open, then 0.9 s of countdown
    EXPECT_TRUE(paid.empty());
    // The last 0.1 s completes the countdown, and the reward is paid in this same update.
    frames(1);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_DOUBLE_EQ(paid[0].amount, 300);
    EXPECT_EQ(paid[0].type, "coin");
    EXPECT_TRUE(service.overlay().fullScreen->rewardEarned);
    frames(30);
    EXPECT_EQ(paid.size(), 1u);
    EXPECT_TRUE(service.fullScreenShowing()); // it stays up until the viewer closes it
}

// destroy() silences the advert's handlers, but the service keeps the picture up. Closing it must
// still send the host its resume, or the game would stay paused.
TEST_F(AdServiceTest, DestroyedAdvertRaisesNothingButStaysUpUntilClosed) {
    auto ad = loadRewarded();
    record(*ad, "r");
    ad->show(nullptr);
    frames(1);
    events.clear();
    ad->destroy();
    EXPECT_FALSE(ad->canShowAd());
    EXPECT_TRUE(service.fullScreenShowing());
    service.closeFullScreen();
    frames(1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(host.pauses, (std::vector<bool>{true, false}));
}

TEST_F(AdServiceTest, OnlyOneFullScreenAdvertAtATime) {
    auto first = loadRewarded();
    auto second = loadRewarded();
    record(*second, "second");
    // Both calls come before any update, yet the first already holds the screen. Its own events
    // are not recorded, so only the second's failure is listed.
    first->show(nullptr);
    second->show(nullptr);
    frames(1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"second failed " + std::to_string(ad_error::AnotherAdShowing)}));
}

TEST_F(AdServiceTest, BannerStaysAlongTheBottomAndTakesOnlyItsOwnTaps) {
    const AdSize size = AdSize::anchoredAdaptive(ScreenOrientation::Portrait, 1080, 1920);
    EXPECT_EQ(size, (AdSize{1080, 168}));
    auto banner = BannerView::create("live-banner", size, AdPosition::Bottom);
    std::vector<std::string> seen;
    banner->onBannerAdLoaded += [&] { seen.push_back("loaded"); };
    banner->onAdImpressionRecorded += [&] { seen.push_back("impression"); };
    banner->onAdClicked += [&] { seen.push_back("clicked"); };
    banner->loadAd({});
    EXPECT_TRUE(service.overlay().banners.empty());
    frames(6);
    ASSERT_EQ(service.overlay().banners.size(), 1u);
    // y counts from the bottom edge in fractions of the height: the strip covers 0 to 168/1920 =
    // 0.0875. A tap at 0.02 therefore hits it and one at 0.5 does not.
    const AdRect r = service.overlay().banners[0].rect;
    EXPECT_FLOAT_EQ(r.y, 0.f);
    EXPECT_FLOAT_EQ(r.h, 168.f / 1920.f);
    EXPECT_EQ(service.overlay().banners[0].picture, "Ads/strip");
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "impression"}));

    // A tap on the strip is the banner's; a tap above it is the game's.
    EXPECT_TRUE(service.update(0.1f, AdPointer{true, false, true, 0.5f, 0.02f}));
    EXPECT_TRUE(service.update(0.1f, AdPointer{false, true, false, 0.5f, 0.02f}));
    EXPECT_EQ(seen.back(), "clicked");
    EXPECT_FALSE(service.update(0.1f, AdPointer{true, false, true, 0.5f, 0.5f}));
    // Released over the strip but pressed above it: the tap stays with the game to its end and
    // adds no click, so the count stays at loaded, impression and clicked.
    EXPECT_FALSE(service.update(0.1f, AdPointer{false, true, false, 0.5f, 0.02f}));
    EXPECT_EQ(seen.size(), 3u);
    // A quick tap, pressed and released within one frame, still clicks.
    EXPECT_TRUE(service.update(0.1f, AdPointer{true, true, false, 0.5f, 0.02f}));
    frames(1);
    EXPECT_EQ(seen.size(), 4u);

    // Hiding, showing and destroying change the overlay at once, with no update between and no new
    // load.
    banner->hide();
    EXPECT_TRUE(service.overlay().banners.empty());
    banner->show();
    EXPECT_EQ(service.overlay().banners.size(), 1u);
    banner->destroy();
    EXPECT_TRUE(service.overlay().banners.empty());
}

TEST_F(AdServiceTest, TestUnitIdsAreMarked) {
    auto test = loadRewarded(AdService::testUnitId(AdFormat::Rewarded));
    auto live = loadRewarded("live-rewarded");
    EXPECT_TRUE(test->isTestAd());
    EXPECT_FALSE(live->isTestAd());
    EXPECT_EQ(test->advert().id, "dig"); // a picture made for the format comes first
}

// The shared_ptr carries the advert past the inner scope, where the service ends. show() must then
// do nothing, while a new load throws because there is no current service.
TEST(AdServiceLifetime, AdvertsOutlivingTheirServiceDoNothing) {
    FakeHost host;
    std::shared_ptr<InterstitialAd> ad;
    {
        AdService service(host);
        service.setCatalogue(houseAdverts());
        InterstitialAd::load("u", {}, [&](auto a, auto) { ad = a; });
        for (int i = 0; i < 6; ++i)
            service.update(0.1f, {});
    }
    ASSERT_TRUE(ad);
    EXPECT_FALSE(ad->canShowAd());
    ad->show();
    EXPECT_EQ(AdService::current(), nullptr);
    EXPECT_THROW(InterstitialAd::load("u", {}, nullptr), std::runtime_error);
}

TEST(AdCatalogueParse, KeepsUsableEntriesOnly) {
    std::string error;
    // The list may stand under "adverts" as well as in a bare array. The entry without a picture
    // and the number 3 are dropped without an error. The one left has no kind and counts as
    // full-screen, and its "a.png" becomes "Ads/a".
    auto c = AdCatalogue::parse(R"({"adverts": [{"id": "a", "picture": "a.png"}, {"id": "b"}, 3]})", &error);
    EXPECT_TRUE(error.empty());
    ASSERT_EQ(c.adverts().size(), 1u);
    EXPECT_EQ(c.adverts()[0].picture, "Ads/a");
    EXPECT_EQ(c.adverts()[0].kind, "fullscreen");
    AdCatalogue::parse("not json", &error);
    EXPECT_FALSE(error.empty());
}

TEST(AdCatalogueParse, ShippedHouseAdvertsServeEveryFormatWithPicturesThatExist) {
    const std::filesystem::path assets = std::filesystem::path(BUGSLING_SOURCE_DIR) / "assets";
    std::ifstream in(assets / "Ads" / "ads.json");
    ASSERT_TRUE(in) << "assets/Ads/ads.json is missing";
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    AdCatalogue c = AdCatalogue::parse(text.str(), &error);
    EXPECT_TRUE(error.empty()) << error;
    for (AdFormat f : {AdFormat::Banner, AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded})
        EXPECT_TRUE(c.next(f).has_value()) << adFormatName(f);
    for (const auto& ad : c.adverts()) {
        // Pictures are kept without an extension, so either an .svg or a .png of that name will
        // do.
        const auto base = assets / ad.picture;
        EXPECT_TRUE(std::filesystem::exists(base.string() + ".svg") ||
                    std::filesystem::exists(base.string() + ".png"))
            << ad.picture;
    }
}

} // namespace
