// The device services as the menus reach them: the promotion banner of the coin bonus scene and of the
// options panel, the share and review buttons of the options panel, and the reminder that every visit
// of the map schedules again.
#include "platform/render/render_components.h"
#include "platform/services/notifications_service.h"
#include "platform/services/share_sheet.h"
#include "platform/services/url_opener_service.h"
#include "scenes/scenes_fixture.h"
#include "support/local_game_server.h"
#include "support/temp_dir.h"

namespace {

using scenetest::MenuSceneTest;

class MenuServices : public MenuSceneTest {
protected:
    // The screenshot goes to the app's data folder.
    engine::EngineConfig config() override {
        // Starts from the base configuration so that just the folder differs from the other menu
        // tests.
        engine::EngineConfig c = MenuSceneTest::config();
        c.dataFolder = data.path();
        return c;
    }
    // config() reads this member's path, so it can be called only once the fixture object is
    // constructed. The folder lasts as long as the test.
    testsupport::TempDir data{"bugsling-menu-services"};
    // Frames until the feed's worker has answered and the banner has picked and prepared its entry.
    void settle() {
        // Several rounds, because an answer handled in one frame may start further work, which the
        // next wait then has to cover.
        for (int k = 0; k < 4; ++k) {
            eng->workers().waitIdle();
            frames(1, 0.02f);
        }
    }
    engine::Node openOptions() {
        loadScene("main");
        frames(2);
        // The panel starts inactive, so it is looked up with findAny and switched on by hand; the
        // frame after that lets its scripts run.
        engine::Node panel = findAny("OptionPanelS");
        panel->setActive(true);
        frames(1);
        return panel;
    }
};

TEST_F(MenuServices, BannersShowAPromotedGameWithItsPictureAndOpenItsLink) {
    testsupport::LocalGameServer server;
    server.point(prefs());
    for (const char* scene : {"coinbonus", "options"}) {
        SCOPED_TRACE(scene);
        // The banner's state is static and would carry over from the first pass to the second.
        game::VantuBannerControl::ResetProcessState();
        // "options" is a label of this test, not a scene: it stands for the panel inside "main".
        if (std::string(scene) == "options")
            openOptions();
        else
            loadScene(scene);
        settle();
        const std::string title = find("_vantutitle")->require<engine::Text>().text;
        EXPECT_TRUE(title == "Pocket Garden" || title == "Beetle Derby") << title;
        EXPECT_TRUE(find("_vantuimg")->require<engine::RawImage>().texture) << "the promoted game's still";
        // The list of opened links grows over both passes, so the click is measured against the
        // size just before it.
        const std::size_t before = eng->urlOpener().requested().size();
        click("VantuBanner");
        ASSERT_EQ(eng->urlOpener().requested().size(), before + 1);
        EXPECT_NE(eng->urlOpener().requested().back().find("com.bugsling."), std::string::npos);
    }
}

TEST_F(MenuServices, EveryPromotedGameHasItsPicture) {
    testsupport::LocalGameServer server;
    server.point(prefs());
    loadScene("coinbonus");
    settle();
    // The banner shows one game per visit, so a missing picture could stay unnoticed there; here
    // the whole list is checked.
    const auto entries = game::VantuBannerControl::EntriesForTest();
    ASSERT_FALSE(entries.empty());
    for (const auto& e : entries) {
        // An image without a still gives an empty result, which must be ruled out before it is
        // dereferenced below.
        const auto still = engine::VideoService::stillPathFor(e->at("image"));
        ASSERT_TRUE(still) << e->at("image");
        EXPECT_TRUE(eng->resources().loadSprite(*still)) << *still;
    }
}

TEST_F(MenuServices, OptionsShareAScreenshotWithTheLinkAndOpenTheReviewPage) {
    openOptions();
    click("ShareBtn");
    const auto& shared = eng->shareSheet().shared();
    ASSERT_EQ(shared.size(), 1u);
    ASSERT_TRUE(shared[0].imagePath);
    EXPECT_TRUE(std::filesystem::exists(*shared[0].imagePath));
    EXPECT_NE(shared[0].text.find("Ostravel!!"), std::string::npos);

    click("ReviewBtn");
    ASSERT_FALSE(eng->urlOpener().requested().empty());
    EXPECT_NE(eng->urlOpener().requested().back().find(device().applicationId), std::string::npos);
}

TEST_F(MenuServices, EachMapVisitLeavesOneReminderADayLater) {
    for (int visit = 0; visit < 2; ++visit) {
        loadScene("main");
        frames(2);
    }
    const auto& pending = eng->notifications().scheduled();
    // Two visits and one reminder: the second visit replaces the reminder of the first instead of
    // adding to it.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].channelId, "channelId");
    EXPECT_EQ(pending[0].notification.title, "Your bugs are waiting!");
    // 86400 is 24 * 60 * 60 seconds, counted from the fixture's noon.
    EXPECT_EQ(engine::toEpochSeconds(pending[0].notification.fireTime) - engine::toEpochSeconds(noon()),
              86400);
}

} // namespace
