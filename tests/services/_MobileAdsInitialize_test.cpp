/*
 * Checks the one-time start-up of the adverts and what later title scenes do instead. The static
 * flag Starting decides: while false, a start configures the service and places the banner and
 * stage nodes; once true, it only shows the existing banner again through the static controller.
 * The fixture resets these statics around each test and shortens the advert loads, so a test sets
 * flags and unit ids before it calls startUp.
 */
#include "services/ads_fixture.h"

#include "services/ad_support.h"
#include "support/temp_dir.h"

#include <filesystem>

namespace {

using game::_MobileAdsInitialize;
using game::AdmobControl;

class MobileAds : public testsupport::AdsGameTest {
protected:
    // Each call adds another Title node with its own script, so a second call plays a later visit.
    // At 0.1 s a frame the five frames make 0.5 s, which covers a load of 0.2 s.
    void startUp() {
        engine::Node n = eng->createNode("Title");
        n->addScript<_MobileAdsInitialize>();
        frames(5); // start, service start-up, the children's starts, the 0.2 s loads
    }
    int rootsNamed(const std::string& name) const {
        int count = 0;
        for (const auto& n : eng->sceneRoots())
            if (n && n->name() == name)
                ++count;
        return count;
    }
};

TEST_F(MobileAds, FirstStartStartsTheServicePlacesTheBannerAndTheAdvertNodes) {
    startUp();
    EXPECT_TRUE(_MobileAdsInitialize::Starting);
    EXPECT_TRUE(ads().isStarted());
    const auto config = ads().requestConfiguration();
    EXPECT_EQ(config.tagForChildDirectedTreatment, engine::TagForChildDirectedTreatment::True);
    EXPECT_EQ(config.maxAdContentRating, engine::MaxAdContentRating::G);
    EXPECT_EQ(rootsNamed("AmobBanner"), 1);
    EXPECT_EQ(rootsNamed("AdmobStageObj"), 1);
    ASSERT_TRUE(AdmobControl::_AdmobControl);
    ASSERT_TRUE(AdmobControl::_AdmobControl->_bannerView);
    EXPECT_EQ(AdmobControl::_AdmobControl->_bannerView->unitId(),
              game::ads::UnitId(game::ads::BannerUnitIdKey));
    EXPECT_EQ(ads().overlay().banners.size(), 1u);
    EXPECT_TRUE(game::InterstitialControl::_InterstitialControl);
    EXPECT_TRUE(game::RewordControl::_RewordControl);
    EXPECT_TRUE(logged(engine::LogLevel::Info, "Loading banner ad."));
    EXPECT_TRUE(logged(engine::LogLevel::Info, "Creating banner view"));
}

TEST_F(MobileAds, LaterStartsOnlyShowTheBannerAgainAlsoAfterItsNodeHasGone) {
    startUp();
    // Taken before the scene change, which removes the banner's node; compared later to show that
    // no new view was made.
    auto banner = AdmobControl::_AdmobControl->_bannerView;
    eng->scenes().load("test_ads_b");
    EXPECT_EQ(rootsNamed("AmobBanner"), 0);
    EXPECT_EQ(ads().overlay().banners.size(), 1u); // the strip stays across the scene change
    banner->hide();

    const std::size_t from = mark();
    startUp();
    EXPECT_EQ(rootsNamed("AmobBanner"), 0);
    EXPECT_EQ(rootsNamed("AdmobStageObj"), 0);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(AdmobControl::_AdmobControl->_bannerView, banner);
    // A load or a new view would log a line with this word, as in the first start.
    for (const auto& line : linesFrom(from))
        EXPECT_EQ(line.find("banner"), std::string::npos) << line;
}

TEST_F(MobileAds, AMissingBannerTemplateLogsOneLineAndTheRestStillStarts) {
    // The game's assets as installed, but for the banner's template.
    testsupport::TempDir install;
    const std::filesystem::path shipped = BUGSLING_ASSETS_DIR;
    // Links everything but the _Admob directory, which is then rebuilt with two of its templates,
    // so that AmobBanner is not found.
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        if (entry.path().filename() != "_Admob")
            std::filesystem::create_directory_symlink(entry.path(), install.path() / entry.path().filename());
    std::filesystem::create_directory(install.path() / "_Admob");
    for (const char* kept : {"AdmobStageObj.node.json", "AppOpenAdManager.node.json"})
        std::filesystem::create_symlink(shipped / "_Admob" / kept, install.path() / "_Admob" / kept);
    eng->resources().setRoots({testsupport::testFixturesDir(), install.path(), BUGSLING_GENERATED_DIR});

    startUp();
    startUp(); // a later start tries nothing again
    int lines = 0;
    for (const auto& line : log.lines())
        lines += line.text.find("_Admob/AmobBanner") != std::string::npos;
    // The failed placing still leaves Starting true, so the second call logs no second line.
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Error, "advert template \"_Admob/AmobBanner\" cannot be placed"));
    EXPECT_TRUE(_MobileAdsInitialize::Starting);
    EXPECT_TRUE(ads().isStarted());
    EXPECT_EQ(rootsNamed("AmobBanner"), 0);
    EXPECT_EQ(rootsNamed("AdmobStageObj"), 1);
}

TEST_F(MobileAds, LaterStartWithoutABannerControllerIsQuiet) {
    // Set by hand, this sends the first start down the later path while no controller exists, so
    // there is no banner to show.
    _MobileAdsInitialize::Starting = true;
    startUp();
    EXPECT_EQ(rootsNamed("AmobBanner"), 0);
    EXPECT_FALSE(AdmobControl::_AdmobControl);
}

TEST_F(MobileAds, SecondBannerControllerTakesOverWithoutDestroyingTheFirstBanner) {
    startUp();
    auto first = AdmobControl::_AdmobControl->_bannerView;
    make("_Admob/AmobBanner");
    frames(4);
    ASSERT_TRUE(AdmobControl::_AdmobControl->_bannerView);
    EXPECT_NE(AdmobControl::_AdmobControl->_bannerView, first);
    // The static now points to the new controller, but the first view stays in the overlay, hence
    // two strips.
    EXPECT_FALSE(first->isDestroyed());
    EXPECT_EQ(ads().overlay().banners.size(), 2u);
}

TEST_F(MobileAds, DebugPutsTheBannerOnTheTestUnit) {
    AdmobControl::Debug = true;
    startUp();
    // Put back before the checks: the unit id seen below is still the test one, so it was fixed
    // when the view was made.
    AdmobControl::Debug = false;
    ASSERT_TRUE(AdmobControl::_AdmobControl && AdmobControl::_AdmobControl->_bannerView);
    EXPECT_EQ(AdmobControl::_AdmobControl->_bannerView->unitId(),
              game::ads::UnitId(game::ads::BannerTestUnitId));
    ASSERT_EQ(ads().overlay().banners.size(), 1u);
    EXPECT_TRUE(ads().overlay().banners[0].test);
}

TEST_F(MobileAds, UnitIdsComeFromTheSettingsWhenSet) {
    // Set before the start-up, because the unit id is taken when the view is created.
    eng->prefs().setString("BannerUnitId", "house/other/banner");
    startUp();
    ASSERT_TRUE(AdmobControl::_AdmobControl && AdmobControl::_AdmobControl->_bannerView);
    EXPECT_EQ(AdmobControl::_AdmobControl->_bannerView->unitId(), "house/other/banner");
}

} // namespace
