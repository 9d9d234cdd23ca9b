// The advertising service inside the frame: its completions and events come before the hooks, a
// full-screen advert takes the pointer from the game and pauses it, and its settings are the engine's.
#include "platform/ads/ads_banner.h"
#include "platform/ads/ads_fullscreen.h"
#include "platform/ads/ads_service.h"
#include "platform/core/prefs_store.h"
#include "platform/engine_fixture.h"

namespace {

using namespace engine;

struct AdWatcher : SceneScript {
    std::vector<std::string>* seen = nullptr;
    void update() override { seen->push_back(engine().input().buttonDown() ? "update(pointer)" : "update"); }
    void onApplicationPause(bool paused) override { seen->push_back(paused ? "paused" : "resumed"); }
};

class AdsInEngine : public testsupport::EngineTest {
protected:
    std::vector<std::string> seen;
    // The watcher gets its list before the first frame, because its hooks follow the pointer
    // unchecked. The list is emptied after that frame, so each test starts with a running script
    // and no entries from its start.
    void SetUp() override {
        Node n = eng->createNode("watcher");
        n->addScript<AdWatcher>().seen = &seen;
        eng->prefs().setString("AdsLoadDelay", "0.2");
        frames(1);
        seen.clear();
    }
    // The callback writes to a local, so the load must complete before this returns: with a delay
    // of 0.2 s it arrives in the second of the three frames.
    std::shared_ptr<InterstitialAd> loadInterstitial() {
        std::shared_ptr<InterstitialAd> ad;
        InterstitialAd::load("u", {}, [&](auto a, auto) {
            seen.push_back("loaded");
            ad = a;
        });
        frames(3);
        return ad;
    }
    // Takes pixels. Press and release are both queued ahead of one frame, so that frame sees the
    // whole tap.
    void tap(glm::vec2 screen) {
        eng->input().pointerDown(screen);
        eng->input().pointerUp(screen);
        frames(1);
    }
};

TEST_F(AdsInEngine, CompletionArrivesBeforeTheHooksOfItsFrame) {
    auto ad = loadInterstitial();
    ASSERT_TRUE(ad);
    // 0.2 s of frame time: due in the second frame, handed out ahead of that frame's update.
    EXPECT_EQ(seen, (std::vector<std::string>{"update", "loaded", "update", "update"}));
    EXPECT_EQ(AdService::current(), &eng->ads());
}

TEST_F(AdsInEngine, FullScreenAdvertPausesTheGameAndKeepsItsPointer) {
    auto ad = loadInterstitial();
    ASSERT_TRUE(ad);
    bool closed = false;
    ad->onAdFullScreenContentClosed += [&] { closed = true; };
    seen.clear();
    tap({540, 960});
    EXPECT_EQ(seen, (std::vector<std::string>{"update(pointer)"})); // no advert: the game's tap

    ad->show();
    frames(1);
    seen.clear();
    tap({540, 960});
    EXPECT_EQ(seen, (std::vector<std::string>{"update"})); // the advert's tap

    // Overlay rectangles are fractions of the screen, while the engine's input takes pixels, so
    // the button's centre is scaled by the screen size.
    const AdRect c = eng->ads().overlay().fullScreen->closeButton;
    tap({(c.x + c.w / 2) * eng->screenWidth(), (c.y + c.h / 2) * eng->screenHeight()});
    EXPECT_TRUE(closed);
    EXPECT_FALSE(eng->ads().fullScreenShowing());
    frames(1);
    seen.clear();
    tap({540, 960});
    EXPECT_EQ(seen, (std::vector<std::string>{"update(pointer)"}));
}

TEST_F(AdsInEngine, OpenAndCloseReachScriptsAsPauseAndResume) {
    auto ad = loadInterstitial();
    ASSERT_TRUE(ad);
    seen.clear();
    ad->show();
    frames(2);
    eng->ads().closeFullScreen();
    frames(2);
    // The pause is only a notice: update keeps running under the advert. Each notice comes ahead
    // of the first update after show() or closeFullScreen().
    EXPECT_EQ(seen, (std::vector<std::string>{"paused", "update", "update", "resumed", "update", "update"}));
}

// The banner belongs to the service, not to a node of the scene, so loading another scene leaves
// it in the overlay.
TEST_F(AdsInEngine, BannerOutlivesSceneLoads) {
    auto banner = BannerView::create("u", AdSize{1080, 168}, AdPosition::Bottom);
    banner->loadAd({});
    frames(3);
    ASSERT_EQ(eng->ads().overlay().banners.size(), 1u);
    eng->scenes().load("test_empty");
    frames(2);
    EXPECT_EQ(eng->ads().overlay().banners.size(), 1u);
}

TEST_F(AdsInEngine, SettingsStoredAsNumbersWork) {
    eng->prefs().setFloat("AdsLoadDelay", 1.0f);
    eng->prefs().setInt("AdsFailLoad", 1);
    std::optional<AdError> error;
    RewardedAd::load("u", {}, [&](auto, std::optional<AdError> e) { error = e; });
    // Ten frames make up the delay of 1.0 s. Nine are too few; the two after them reach 1.1 s, so
    // a rounding error in the summed time does not matter.
    frames(9);
    EXPECT_FALSE(error);
    frames(2);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ad_error::NetworkError);
}

} // namespace
