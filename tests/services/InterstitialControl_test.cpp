#include "services/ads_fixture.h"

#include "services/ad_support.h"

namespace {

using engine::LogLevel;
using game::AppOpenControl;
using game::InterstitialControl;

class Interstitial : public testsupport::AdsGameTest {
protected:
    // The advert service node that the start-up places: it carries both full-screen controllers.
    InterstitialControl* startController() {
        make("_Admob/AdmobStageObj");
        frames(4);
        return InterstitialControl::_InterstitialControl;
    }
    // App-open lines begin with seven stars and interstitial lines with eight, so the first marker
    // leaves the app-open lines out. The last one is the line that the Open3 test's own action
    // writes.
    const std::vector<std::string> markers{"********", "(AdmobI)", "act"};
    std::vector<std::string> adLines(std::size_t from) const { return linesWith(from, markers); }
};

TEST_F(Interstitial, Open2WithoutAnAdvertChangesSceneAtOnceAndLoadsAgain) {
    eng->prefs().setString("AdsFailLoad", "interstitial");
    InterstitialControl* c = startController();
    ASSERT_TRUE(c);
    const std::size_t from = mark();
    // The scene changes inside this call, with no frame run in between, so c is not used after it.
    c->Open2("test_ads_b");
    EXPECT_EQ(adLines(from), (std::vector<std::string>{"******** Interstitial ad is not ready yet.",
                                                       "(AdmobI)次のシーン >- test_ads_b",
                                                       "******** Loading interstitial ad."}));
    EXPECT_TRUE(logged(LogLevel::Error, "******** Interstitial ad is not ready yet."));
    EXPECT_EQ(eng->scenes().activeSceneName(), "test_ads_b");
    // No advert was shown, so Open2 has not moved the stamp ahead.
    EXPECT_EQ(AppOpenControl::OAdmobTime, "0");
}

TEST_F(Interstitial, Open2WithAnAdvertWaitsForTheCloseAndSetsTheStamp) {
    InterstitialControl* c = startController();
    ASSERT_TRUE(c);
    const std::size_t from = mark();
    // Moving the clock after the load shows that the stamp is counted from the call to Open2:
    // 12:00:00 plus 30 seconds plus a minute gives 12:01:30.
    eng->device().advanceFixedNow(30);
    c->Open2("test_ads_b");
    EXPECT_EQ(AppOpenControl::OAdmobTime, "20270101120130"); // now (12:00:30) plus a minute
    frames(3);
    EXPECT_TRUE(ads().fullScreenShowing());
    // The old scene has to stay active for as long as the advert is up; only the close may change
    // it.
    EXPECT_EQ(eng->scenes().activeSceneName(), "test_ads_a");

    ads().closeFullScreen();
    frames(1);
    EXPECT_EQ(eng->scenes().activeSceneName(), "test_ads_b");
    // The order matters here: the close is logged first, then the scene change, and only then is
    // the spent advert destroyed and the next one loaded.
    EXPECT_EQ(adLines(from), (std::vector<std::string>{
                                 "******** Showing interstitial ad.",
                                 "******** Interstitial ad full screen content opened.",
                                 "******** Interstitial ad recorded an impression.",
                                 "******** Interstitial ad paid 0 USD.",
                                 "******** Interstitial ad full screen content closed.",
                                 "(AdmobI)次のシーン >- test_ads_b",
                                 "******** Destroying interstitial ad.",
                                 "******** Loading interstitial ad.",
                             }));
    // The controller went with its scene; its stand-in holds the next advert.
    frames(3);
    ASSERT_TRUE(InterstitialControl::_InterstitialControl);
    EXPECT_TRUE(InterstitialControl::_InterstitialControl->ShowAd());
}

TEST_F(Interstitial, AdvertThatFailsToOpenStillChangesScene) {
    InterstitialControl* c = startController();
    ASSERT_TRUE(c);
    // Set after the load has finished, so the controller does hold an advert and it is the opening
    // that fails.
    eng->prefs().setString("AdsFailShow", "interstitial");
    const std::size_t from = mark();
    c->Open2("test_ads_b");
    frames(2);
    EXPECT_EQ(eng->scenes().activeSceneName(), "test_ads_b");
    const auto lines = adLines(from);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "******** Showing interstitial ad.");
    // Only the beginning is compared, as the error's own text follows it.
    EXPECT_EQ(lines[1].rfind("******** Interstitial ad failed to open full screen content with error : ", 0),
              0u);
    EXPECT_EQ(lines[2], "(AdmobI)次のシーン >- test_ads_b");
}

TEST_F(Interstitial, Open3RunsTheActionAtOnceOrAfterTheCloseWithoutSceneChange) {
    eng->prefs().setString("AdsFailLoad", "interstitial");
    InterstitialControl* c = startController();
    ASSERT_TRUE(c);
    int runs = 0;
    // Counts its runs and also writes a line, so its place among the advert's lines can be
    // checked.
    auto act = [&] {
        ++runs;
        engine::Log::info("act");
    };
    std::size_t from = mark();
    c->Open3(act);
    EXPECT_EQ(runs, 1);
    // Unlike Open2, Open3 starts no new load when nothing is held, which is why the test calls
    // LoadAd itself below.
    EXPECT_EQ(adLines(from), (std::vector<std::string>{"******** Interstitial ad is not ready yet.", "act"}));

    eng->prefs().setString("AdsFailLoad", "");
    c->LoadAd();
    frames(3);
    from = mark();
    c->Open3(act);
    frames(2);
    // Still the one run from the first call: the second waits while the advert is on screen.
    EXPECT_EQ(runs, 1);
    ads().closeFullScreen();
    frames(1);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(eng->scenes().activeSceneName(), "test_ads_a");
    const auto lines = adLines(from);
    // The scene-change line is written even for an action, with no name after the arrow, and the
    // active scene stays as it was.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "(AdmobI)次のシーン >- "), lines.end());
}

TEST_F(Interstitial, LaterShowAdRepeatsTheLastSceneChange) {
    InterstitialControl* c = startController();
    ASSERT_TRUE(c);
    // Set once the first advert is already held, so that one still shows and only the load that
    // follows it fails.
    eng->prefs().setString("AdsFailLoad", "interstitial");
    c->Open2("test_ads_b"); // shows the advert held; the close brings test_ads_b
    frames(1);
    ads().closeFullScreen();
    frames(1);
    ASSERT_EQ(eng->scenes().activeSceneName(), "test_ads_b");

    eng->prefs().setString("AdsFailLoad", "");
    InterstitialControl* standIn = InterstitialControl::_InterstitialControl;
    ASSERT_TRUE(standIn);
    standIn->LoadAd();
    frames(3);
    // Leaves test_ads_b first; otherwise the last check would hold even if the close changed
    // nothing.
    eng->scenes().load("test_ads_a");
    // No scene is named this time, so the close goes to the one remembered from the earlier Open2.
    ASSERT_TRUE(standIn->ShowAd());
    frames(1);
    ads().closeFullScreen();
    frames(1);
    EXPECT_EQ(eng->scenes().activeSceneName(), "test_ads_b");
}

TEST_F(Interstitial, DebugLoadsTheTestUnit) {
    game::AdmobControl::Debug = true;
    InterstitialControl* c = startController();
    game::AdmobControl::Debug = false;
    ASSERT_TRUE(c);
    std::shared_ptr<engine::InterstitialAd> shown;
    ASSERT_TRUE(c->ShowAd());
    frames(1);
    // Asserted first because the next line reads through it.
    ASSERT_TRUE(ads().overlay().fullScreen);
    EXPECT_TRUE(ads().overlay().fullScreen->test);
}

} // namespace
