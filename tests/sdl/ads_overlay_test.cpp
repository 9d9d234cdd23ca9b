// The advertising overlay as the software-surface backend draws it: the banner strip over the bottom
// of the game, a full-screen advert over all of it with its close button, nothing once it closed.
#include "platform/ads/ads_banner.h"
#include "platform/ads/ads_fullscreen.h"
#include "platform/ads/ads_service.h"
#include "platform/compose/engine_setup.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/prefs_store.h"
#include "platform/sdl/ads_overlay.h"
#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace engine {
namespace {

using Rgb = std::array<int, 3>;
constexpr int kW = 108, kH = 192;
const Rgb kBackground{51, 102, 153};

class AdOverlayCapture : public ::testing::Test {
protected:
    void SetUp() override {
        engine.device().setScreenSize(kW, kH);
        engine.prefs().setString("AdsLoadDelay", "0");
        Node cam = engine.createNode("Main Camera");
        cam->add<Camera>().backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
        cam->setPosition({0, 0, -10});
        auto r = std::make_unique<sdl::SurfaceRenderer>(kW, kH);
        ASSERT_TRUE(r->ok()) << SDL_GetError();
        surface = r.get();
        engine.setRenderer(std::move(r));
    }

    void capture() {
        engine.step(0.02f);
        const auto file = std::filesystem::temp_directory_path() /
                          ("bugsling_ads_capture_" + std::to_string(::getpid()) + ".png");
        ASSERT_TRUE(surface->saveLastFrame(file));
        SDL_Surface* s = IMG_Load(file.string().c_str());
        ASSERT_NE(s, nullptr) << IMG_GetError();
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(s);
        pixels.assign(static_cast<size_t>(kW) * kH * 3, 0);
        for (int y = 0; y < kH; ++y)
            std::memcpy(pixels.data() + y * kW * 3, static_cast<Uint8*>(rgb->pixels) + y * rgb->pitch,
                        kW * 3);
        SDL_FreeSurface(rgb);
        std::filesystem::remove(file);
    }

    // An interstitial loaded and shown (drawn by the next capture).
    std::shared_ptr<InterstitialAd> showInterstitial() {
        std::shared_ptr<InterstitialAd> ad;
        InterstitialAd::load("u", {}, [&](auto a, auto) { ad = a; });
        engine.step(0.02f);
        EXPECT_TRUE(ad);
        if (ad)
            ad->show();
        return ad;
    }

    // Pixel at a point in viewport units (origin bottom left).
    Rgb at(float vx, float vy) const {
        const int px = std::min(kW - 1, static_cast<int>(vx * kW));
        const int py = std::min(kH - 1, static_cast<int>((1.f - vy) * kH));
        const size_t i = (static_cast<size_t>(py) * kW + px) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    static bool near(const Rgb& a, const Rgb& b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > 2)
                return false;
        return true;
    }

    std::unique_ptr<Engine> owned = engine::makeEngine();
    Engine& engine = *owned;
    sdl::SurfaceRenderer* surface = nullptr;
    std::vector<std::uint8_t> pixels;
};

TEST_F(AdOverlayCapture, BannerCoversTheBottomStripOnly) {
    auto banner = BannerView::create("u", AdSize::anchoredAdaptive(ScreenOrientation::Portrait, kW, kH),
                                     AdPosition::Bottom);
    banner->loadAd({});
    engine.step(0.02f);
    capture();
    ASSERT_EQ(engine.ads().overlay().banners.size(), 1u);
    const float top = engine.ads().overlay().banners[0].rect.h;
    EXPECT_FALSE(near(at(0.5f, top / 2), kBackground));
    EXPECT_TRUE(near(at(0.5f, top + 0.05f), kBackground));
    EXPECT_TRUE(near(at(0.5f, 0.5f), kBackground));
}

TEST_F(AdOverlayCapture, FullScreenAdvertCoversTheGameUntilClosed) {
    ASSERT_TRUE(showInterstitial());
    capture();
    ASSERT_TRUE(engine.ads().fullScreenShowing());
    EXPECT_FALSE(near(at(0.5f, 0.5f), kBackground));
    EXPECT_FALSE(near(at(0.02f, 0.02f), kBackground));
    // The close button is a dark square: its corner is mostly black whatever the picture is.
    const AdRect c = engine.ads().overlay().fullScreen->closeButton;
    const Rgb corner = at(c.x + c.w * 0.1f, c.y + c.h * 0.9f);
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_LE(corner[ch], 100) << ch;

    engine.ads().closeFullScreen();
    capture();
    EXPECT_TRUE(near(at(0.5f, 0.5f), kBackground));
}

// A full-screen advert's picture takes longer to decode than a frame lasts. A window (a renderer that
// presents) opens the advert on its backdrop and close button and draws the picture once it is
// decoded in the background; a capture draws it on the advert's first frame.
TEST_F(AdOverlayCapture, WindowDrawsTheAdvertsPictureOnceDecodedCaptureAtOnce) {
    const Rgb backdrop{5, 5, 8};
    for (bool window : {false, true}) {
        SCOPED_TRACE(window ? "window" : "capture");
        surface->present = window;
        ASSERT_TRUE(showInterstitial());
        capture();
        ASSERT_TRUE(engine.ads().fullScreenShowing());
        EXPECT_EQ(near(at(0.5f, 0.5f), backdrop), window);
        const AdRect c = engine.ads().overlay().fullScreen->closeButton;
        EXPECT_LE(at(c.x + c.w * 0.1f, c.y + c.h * 0.9f)[0], 100) << "the close button is there at once";
        surface->drawer().pictures().waitIdle();
        capture();
        EXPECT_FALSE(near(at(0.5f, 0.5f), backdrop));
        EXPECT_FALSE(near(at(0.5f, 0.5f), kBackground));
        engine.ads().closeFullScreen();
        capture();
    }
}

// The rewarded countdown (its strip, bar and text) stays clear of the picture's "AD" mark and of the
// close button, at the game's window size and at resized ones, narrow and wide.
TEST_F(AdOverlayCapture, RewardedCountdownCoversNeitherTheAdMarkNorTheCloseButton) {
    auto overlaps = [](const PixelRect& a, const PixelRect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    auto inside = [](const PixelRect& a, const PixelRect& b) {
        return a.x >= b.x - 0.5f && a.y >= b.y - 0.5f && a.x + a.w <= b.x + b.w + 0.5f &&
               a.y + a.h <= b.y + b.h + 0.5f;
    };
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(720, 1280), glm::ivec2(400, 960),
                                  glm::ivec2(960, 960), glm::ivec2(180, 960)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        engine.device().setScreenSize(size.x, size.y);
        std::shared_ptr<RewardedAd> ad;
        RewardedAd::load("u", {}, [&](auto a, auto) { ad = a; });
        engine.step(0.02f);
        ASSERT_TRUE(ad);
        ad->show([](const Reward&) {});
        engine.step(0.02f);
        const AdOverlay overlay = engine.ads().overlay();
        ASSERT_TRUE(overlay.fullScreen);

        RenderList list;
        list.viewport = {0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
        sdl::appendAdOverlay(engine, overlay, list);
        const auto pic = std::find_if(list.commands.begin(), list.commands.end(), [](const DrawCommand& c) {
            return c.kind == DrawCommand::Kind::Image && c.image.texture;
        });
        ASSERT_NE(pic, list.commands.end()) << "no advert picture drawn";
        const PixelRect shown{pic->image.center.x - pic->image.size.x / 2,
                              pic->image.center.y - pic->image.size.y / 2, pic->image.size.x,
                              pic->image.size.y};
        // The house pictures (1080 x 1920) draw their mark 40 pixels in, 84 x 60 (tools/assetgen).
        const PixelRect mark{shown.x + shown.w * 40.f / 1080.f, shown.y + shown.h * 40.f / 1920.f,
                             shown.w * 84.f / 1080.f, shown.h * 60.f / 1920.f};
        const AdRect c = overlay.fullScreen->closeButton;
        const PixelRect close{c.x * size.x, (1.f - c.y - c.h) * size.y, c.w * size.x, c.h * size.y};

        bool sawText = false;
        for (auto it = pic + 1; it != list.commands.end(); ++it) {
            const bool text = it->kind == DrawCommand::Kind::Text;
            const PixelRect r = text ? it->text.box
                                     : PixelRect{it->image.center.x - it->image.size.x / 2,
                                                 it->image.center.y - it->image.size.y / 2, it->image.size.x,
                                                 it->image.size.y};
            if (text) {
                sawText = true;
                EXPECT_EQ(it->text.runs.at(0).text.rfind("Reward in ", 0), 0u);
            }
            if (inside(r, close))
                continue; // the button and its cross
            EXPECT_FALSE(overlaps(r, mark)) << (text ? "text" : "quad") << " at " << r.x << "," << r.y;
            EXPECT_FALSE(overlaps(r, close)) << (text ? "text" : "quad") << " at " << r.x << "," << r.y;
            EXPECT_TRUE(inside(r, list.viewport));
        }
        EXPECT_TRUE(sawText);
        engine.ads().closeFullScreen();
        engine.step(0.02f);
    }
}

} // namespace
} // namespace engine
