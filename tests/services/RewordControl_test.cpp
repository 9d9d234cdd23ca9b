#include "services/ads_fixture.h"

#include "services/ad_support.h"

namespace {

using engine::LogLevel;
using game::AppOpenControl;
using game::RewordControl;

class Rewarded : public testsupport::AdsGameTest {
protected:
    RewordControl* startController() {
        make("_Admob/AdmobStageObj");
        frames(4);
        return RewordControl::_RewordControl;
    }
    // The offering scene's side of the contract: take the published controller, register, start.
    void offer(std::function<void()> routine) {
        RewordControl* c = RewordControl::_RewordControl;
        if (!c || !c->adStart)
            return;
        c->_RewardCallback = std::move(routine);
        c->RewardStart();
    }
    // Open, then the one-second countdown of the fixture.
    void watchThrough() { frames(12); }
};

TEST_F(Rewarded, NothingLoadedLogsNotReadyAndRunsNoCallback) {
    eng->prefs().setString("AdsFailLoad", "rewarded");
    ASSERT_TRUE(startController());
    int runs = 0;
    offer([&] { ++runs; });
    watchThrough();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(logged(LogLevel::Error, "Rewarded ad is not ready yet."));
    EXPECT_FALSE(ads().fullScreenShowing());
}

TEST_F(Rewarded, EarnedRewardLogsStampsCallsOnceThenReloads) {
    ASSERT_TRUE(startController());
    int runs = 0;
    std::string stampSeenByCallback;
    const std::size_t from = mark();
    offer([&] {
        ++runs;
        stampSeenByCallback = AppOpenControl::OAdmobTime;
        engine::Log::info("callback");
    });
    EXPECT_EQ(runs, 0); // never inside RewardStart
    watchThrough();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(stampSeenByCallback, "20270101120100");
    EXPECT_EQ(linesWith(from, {"Rewarded ad granted", "callback", "Destroying rewarded", "Loading rewarded"}),
              (std::vector<std::string>{"Rewarded ad granted a reward: 1 Reward", "callback",
                                        "Destroying rewarded ad.", "Loading rewarded ad."}));
    ads().closeFullScreen();
    frames(5);
    EXPECT_EQ(runs, 1);
    // The next advert is in: a second offer pays again.
    offer([&] { ++runs; });
    watchThrough();
    EXPECT_EQ(runs, 2);
}

TEST_F(Rewarded, ClosedEarlyPaysNothingAndLeavesTheAdvertSpent) {
    ASSERT_TRUE(startController());
    int runs = 0;
    offer([&] { ++runs; });
    frames(3);
    ads().closeFullScreen();
    frames(20);
    EXPECT_EQ(runs, 0);
    const std::size_t from = mark();
    offer([&] { ++runs; });
    EXPECT_EQ(linesFrom(from), (std::vector<std::string>{"Rewarded ad is not ready yet."}));
}

TEST_F(Rewarded, ARewardThatMovesToAnotherSceneKeepsTheAppOpenAdvertAwayOnTheReturn) {
    // The doubled coins go back to the map while the advert is still on screen: the map's own
    // app-open controller starts under it, and closing the advert must not bring a second one up.
    ASSERT_TRUE(startController());
    offer([&] { eng->scenes().load("test_ads_b"); });
    watchThrough();
    make("_Admob/AppOpenAdManager");
    frames(4); // its start, then its 0.2 s load
    ASSERT_TRUE(ads().fullScreenShowing());
    const std::size_t from = mark();
    ads().closeFullScreen();
    frames(3);
    EXPECT_EQ(linesWith(from, {"****", "Showing"}),
              (std::vector<std::string>{"**** OnApplicationPause >- False"}));
    EXPECT_FALSE(ads().fullScreenShowing());
}

TEST_F(Rewarded, CallbackRegisteredLastBeforeTheShowIsTheOneThatRuns) {
    ASSERT_TRUE(startController());
    std::vector<std::string> ran;
    RewordControl::_RewordControl->_RewardCallback = [&] { ran.push_back("first scene"); };
    eng->scenes().load("test_ads_b"); // the carrier node goes; the published controller stays
    offer([&] { ran.push_back("second scene"); });
    watchThrough();
    EXPECT_EQ(ran, (std::vector<std::string>{"second scene"}));
}

TEST_F(Rewarded, OfferSwitchOffShowsNothing) {
    RewordControl* c = startController();
    ASSERT_TRUE(c);
    c->adStart = false;
    int runs = 0;
    offer([&] { ++runs; });
    watchThrough();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(c->_RewardCallback);
    EXPECT_FALSE(ads().fullScreenShowing());
}

TEST_F(Rewarded, DebugLoadsTheTestUnit) {
    game::AdmobControl::Debug = true;
    ASSERT_TRUE(startController());
    game::AdmobControl::Debug = false;
    offer([] {});
    frames(1);
    ASSERT_TRUE(ads().overlay().fullScreen);
    EXPECT_TRUE(ads().overlay().fullScreen->test);
}

TEST(RewardAmount, ShownLikeTheLogAlwaysShowedIt) {
    EXPECT_EQ(game::ads::FormatAmount(1), "1");
    EXPECT_EQ(game::ads::FormatAmount(300), "300");
    EXPECT_EQ(game::ads::FormatAmount(2.5), "2.5");
}

} // namespace
