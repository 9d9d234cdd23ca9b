/*
 * Drives the app-open advert through resumes, pauses and scene changes, and judges it by the log
 * lines written since a mark and by whether a full-screen advert is up. A test starts the
 * controller, lets its load finish, sets the device clock and the shared stamp OAdmobTime as
 * needed, and then resumes. The stamp is static, so it outlasts a controller and must be set or
 * reset before a resume whose outcome depends on it.
 */
#include "services/ads_fixture.h"

#include "services/ad_support.h"

namespace {

using engine::LogLevel;
using game::AppOpenControl;

class AppOpen : public testsupport::AdsGameTest {
protected:
    // The script comes back even when its load failed, so a test that needs an advert must also
    // check _appOpenAd.
    AppOpenControl* startController() {
        engine::Node n = make("_Admob/AppOpenAdManager");
        frames(4); // start, then the 0.2 s load
        return n->script<AppOpenControl>();
    }
    void resume() {
        eng->setApplicationPaused(false);
        frames(1);
    }
};

TEST_F(AppOpen, ResumeInTheStampsOwnSecondShowsNothingAndOneSecondLaterShows) {
    AppOpenControl* c = startController();
    ASSERT_TRUE(c && c->_appOpenAd);
    // A stamp equal to now still blocks the advert; now must be later than the stamp, which one
    // second achieves.
    AppOpenControl::OAdmobTime = eng->device().nowStamp();
    std::size_t from = mark();
    resume();
    EXPECT_EQ(linesFrom(from), (std::vector<std::string>{"**** OnApplicationPause >- False"}));
    EXPECT_FALSE(ads().fullScreenShowing());

    eng->device().advanceFixedNow(1);
    from = mark();
    resume();
    EXPECT_EQ(linesFrom(from).front(), "**** OnApplicationPause >- False");
    EXPECT_TRUE(logged(LogLevel::Info, "******* Showing app open ad."));
    EXPECT_TRUE(ads().fullScreenShowing());
}

TEST_F(AppOpen, HeldAdvertExpiresFourHoursAfterItsLoad) {
    AppOpenControl* c = startController();
    ASSERT_TRUE(c);
    struct Case {
        std::int64_t secondsAfterLoad;
        bool shown;
    };
    // The limit itself counts as expired: 14340 seconds after the load still shows, while 14400
    // and 14401 do not.
    const Case cases[] = {{3 * 3600 + 59 * 60, true}, {4 * 3600, false}, {4 * 3600 + 1, false}};
    for (const auto& k : cases) {
        // The case before may have left its advert on screen. Closing it and going back to noon
        // gives each load the same starting time.
        ads().closeFullScreen();
        eng->device().setFixedNow(noon());
        c->LoadAd();
        frames(3);
        ASSERT_TRUE(c->_appOpenAd);
        eng->device().advanceFixedNow(k.secondsAfterLoad);
        // With the stamp at "0" the resume is not held back by it, so the advert's age alone
        // decides.
        AppOpenControl::OAdmobTime = "0";
        const std::size_t from = mark();
        resume();
        const auto lines = linesFrom(from);
        // The first line is the resume itself and the second is the verdict, so both must exist
        // before lines[1] is read.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1],
                  k.shown ? "******* Showing app open ad." : "******* App open ad is not ready yet.")
            << k.secondsAfterLoad;
        EXPECT_EQ(ads().fullScreenShowing(), k.shown) << k.secondsAfterLoad;
    }
}

TEST_F(AppOpen, PauseOnlyWritesItsLine) {
    startController();
    const std::size_t from = mark();
    eng->setApplicationPaused(true);
    frames(3);
    EXPECT_EQ(linesFrom(from), (std::vector<std::string>{"**** OnApplicationPause >- True"}));
}

TEST_F(AppOpen, NewSceneResetsTheStampAndLoadsWhileTheOldAdvertGoes) {
    AppOpenControl* first = startController();
    ASSERT_TRUE(first && first->_appOpenAd);
    // Kept apart from the controller, so the advert can still be asked about its state after the
    // scene change.
    auto oldAd = first->_appOpenAd;
    // A minute ahead, so that the "0" expected below can only come from the new controller's
    // start.
    AppOpenControl::OAdmobTime = game::ads::StampFromNow(60);

    std::size_t from = mark();
    eng->scenes().load("test_ads_b");
    EXPECT_TRUE(oldAd->isDestroyed());
    EXPECT_EQ(linesFrom(from), (std::vector<std::string>{"******* Destroying app open ad."}));

    make("_Admob/AppOpenAdManager");
    from = mark();
    // One frame is enough for the start and the call to load, but not for the 0.2 s load to end.
    frames(1);
    EXPECT_EQ(AppOpenControl::OAdmobTime, "0");
    EXPECT_EQ(linesFrom(from), (std::vector<std::string>{"******* Start!!", "******* Loading app open ad."}));
}

TEST_F(AppOpen, FailedLoadLeavesNothingToShow) {
    // Must be set before the controller starts, because its start begins the load.
    eng->prefs().setString("AdsFailLoad", "app_open");
    AppOpenControl* c = startController();
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->_appOpenAd);
    bool failLine = false;
    for (const auto& l : log.lines())
        failLine |= l.level == LogLevel::Error &&
                    l.text.rfind("******* App open ad failed to load an ad with error : Code: ", 0) == 0;
    EXPECT_TRUE(failLine);
    resume();
    EXPECT_TRUE(logged(LogLevel::Error, "******* App open ad is not ready yet."));
}

TEST_F(AppOpen, ShownAdvertClosesWithTheGameResumingAndCannotShowAgain) {
    AppOpenControl* c = startController();
    ASSERT_TRUE(c && c->_appOpenAd);
    c->ShowAd();
    frames(1);
    EXPECT_TRUE(logged(LogLevel::Info, "******* App open ad full screen content opened."));
    ads().closeFullScreen();
    const std::size_t from = mark();
    frames(2);
    // The service's resume after the close asks again, and the spent advert is not shown twice.
    EXPECT_EQ(linesWith(from, {"*******", "****"}),
              (std::vector<std::string>{"******* App open ad full screen content closed.",
                                        "**** OnApplicationPause >- False",
                                        "******* App open ad is not ready yet."}));
}

TEST_F(AppOpen, DebugLoadsTheTestUnit) {
    game::AdmobControl::Debug = true;
    AppOpenControl* c = startController();
    // Debug is static and would carry over into later tests. It is put back before the first
    // assertion, which could leave the test early.
    game::AdmobControl::Debug = false;
    ASSERT_TRUE(c && c->_appOpenAd);
    EXPECT_EQ(c->_appOpenAd->unitId(), game::ads::UnitId(game::ads::AppOpenTestUnitId));
    EXPECT_TRUE(c->_appOpenAd->isTestAd());
}

} // namespace
