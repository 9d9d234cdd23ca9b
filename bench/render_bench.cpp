// Drawing with the software renderer at 540 x 960: a frame of 500 sprites and 200 UI texts through
// the engine (render list from the node tree, then the drawer) beside the same draw calls issued
// straight to SDL, unrotated and rotated; a battle-sized frame; and what a static label costs.
#include "platform/compose/engine_setup.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/render/render_components.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/test_assets.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kW = 540, kH = 960;

struct Scene {
    std::unique_ptr<engine::Engine> owned = engine::makeEngine(testsupport::testEngineConfig());
    engine::Engine& e = *owned;
    engine::sdl::SurfaceRenderer* r = nullptr;

    Scene(int sprites, int texts, bool rotated) {
        e.device().setScreenSize(kW, kH);
        engine::Node cam = e.createNode("Main Camera");
        cam->add<engine::Camera>();
        cam->setPosition({0, 0, -10});
        auto sprite = e.resources().loadSprite("test/capture_quads");
        for (int i = 0; i < sprites; ++i) {
            engine::Node n = e.createNode("s" + std::to_string(i));
            n->setPosition({-2.5f + (i % 20) * 0.25f, -4.5f + (i / 20) * 0.35f, 0});
            n->setLocalScale({0.6f, 0.6f, 1});
            if (rotated)
                n->setLocalEulerAngles({0, 0, 15.0f + i % 90});
            n->add<engine::SpriteRenderer>().sprite = sprite;
        }
        engine::Node canvas = e.createNode("Canvas");
        canvas->add<engine::RectTransform>();
        canvas->add<engine::Canvas>();
        for (int i = 0; i < texts; ++i) {
            engine::Node t = e.createNode("t" + std::to_string(i), canvas);
            auto& rt = t->add<engine::RectTransform>();
            rt.sizeDelta = {200, 60};
            rt.setAnchoredPosition({-440.0f + (i % 5) * 220, -900.0f + (i / 5) * 45});
            auto& tx = t->add<engine::Text>();
            tx.text = "Lv." + std::to_string(i % 50);
            tx.fontSize = 36;
            tx.color = engine::Color::white();
        }
        auto surface = std::make_unique<engine::sdl::SurfaceRenderer>(kW, kH);
        r = surface.get();
        e.setRenderer(std::move(surface));
        e.step(0.016f); // lay out, decode and rasterise once
    }
};

void engineFrame(benchmark::State& state, int sprites, int texts, bool rotated) {
    Scene s(sprites, texts, rotated);
    for (auto _ : state) {
        s.r->draw(s.e);
        benchmark::ClobberMemory();
    }
    state.counters["commands"] = static_cast<double>(s.r->lastList().commands.size());
}

// One frame of the same draw calls, straight to SDL (its own function so a profiler can count it).
__attribute__((noinline)) void issueRaw(SDL_Renderer* ren, SDL_Texture* tex, const engine::RenderList& list,
                                        const std::vector<std::pair<SDL_Texture*, SDL_FRect>>& labels) {
    SDL_SetRenderDrawColor(ren, 48, 77, 120, 255);
    SDL_RenderClear(ren);
    for (const auto& c : list.commands) {
        if (c.kind != engine::DrawCommand::Kind::Image)
            continue;
        const auto& im = c.image;
        SDL_FRect dst{im.center.x - im.size.x / 2, im.center.y - im.size.y / 2, im.size.x, im.size.y};
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        if (im.angle == 0.0f)
            SDL_RenderCopyF(ren, tex, nullptr, &dst);
        else
            SDL_RenderCopyExF(ren, tex, nullptr, &dst, im.angle, nullptr, SDL_FLIP_NONE);
    }
    for (const auto& [t, dst] : labels)
        SDL_RenderCopyF(ren, t, nullptr, &dst);
}

// The same textures and rectangles, issued straight to SDL with no engine in between.
void rawFrame(benchmark::State& state, int sprites, int texts, bool rotated) {
    Scene s(sprites, texts, rotated);
    const engine::RenderList list = s.r->lastList();
    SDL_Renderer* ren = s.r->drawer().renderer();
    SDL_Surface* quads = engine::sdl::SharedMedia::instance().pictures.file(
        s.e.resources().loadSprite("test/capture_quads")->texture->file.string());
    SDL_Texture* tex = SDL_CreateTextureFromSurface(ren, quads);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 18);
    std::vector<std::pair<SDL_Texture*, SDL_FRect>> labels;
    for (const auto& c : list.commands)
        if (c.kind == engine::DrawCommand::Kind::Text) {
            SDL_Surface* ts =
                TTF_RenderUTF8_Blended(font, c.text.runs[0].text.c_str(), SDL_Color{255, 255, 255, 255});
            labels.push_back({SDL_CreateTextureFromSurface(ren, ts),
                              SDL_FRect{c.text.box.x, c.text.box.y, static_cast<float>(ts->w),
                                        static_cast<float>(ts->h)}});
            SDL_FreeSurface(ts);
        }
    for (auto _ : state) {
        issueRaw(ren, tex, list, labels);
        benchmark::ClobberMemory();
    }
    for (auto& [t, dst] : labels)
        SDL_DestroyTexture(t);
    SDL_DestroyTexture(tex);
    TTF_CloseFont(font);
}

void BM_Engine_500Sprites200Texts(benchmark::State& s) {
    engineFrame(s, 500, 200, false);
}
void BM_RawSdl_500Sprites200Texts(benchmark::State& s) {
    rawFrame(s, 500, 200, false);
}
void BM_Engine_500RotatedSprites200Texts(benchmark::State& s) {
    engineFrame(s, 500, 200, true);
}
void BM_RawSdl_500RotatedSprites200Texts(benchmark::State& s) {
    rawFrame(s, 500, 200, true);
}
void BM_Engine_Battle100Sprites50Texts(benchmark::State& s) {
    engineFrame(s, 100, 50, false);
}
BENCHMARK(BM_Engine_500Sprites200Texts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSdl_500Sprites200Texts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine_500RotatedSprites200Texts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSdl_500RotatedSprites200Texts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine_Battle100Sprites50Texts)->Unit(benchmark::kMillisecond);

// One label laid out and rasterised (what a changed text costs once) ...
void BM_RasteriseOneLabel(benchmark::State& state) {
    engine::sdl::TextRasteriser texts;
    engine::DrawText t;
    t.fontFiles = {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"};
    t.runs = {{"Lv.12", engine::Color::white()}};
    t.pixelSize = 18;
    t.box = {0, 0, 100, 30};
    for (auto _ : state) {
        auto r = texts.render(t);
        SDL_FreeSurface(r.surface);
    }
}
BENCHMARK(BM_RasteriseOneLabel)->Unit(benchmark::kMicrosecond);

// The same label straight from SDL_ttf, without layout, fallback fonts or colour runs.
void BM_RawTtfOneLabel(benchmark::State& state) {
    if (!TTF_WasInit())
        TTF_Init();
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 18);
    for (auto _ : state)
        SDL_FreeSurface(TTF_RenderUTF8_Blended(font, "Lv.12", SDL_Color{255, 255, 255, 255}));
    TTF_CloseFont(font);
}
BENCHMARK(BM_RawTtfOneLabel)->Unit(benchmark::kMicrosecond);

// ... and a frame of one static label, which reuses its texture.
void BM_StaticLabelFrame(benchmark::State& state) {
    Scene s(0, 1, false);
    const std::size_t built = s.r->drawer().textTexturesBuilt();
    for (auto _ : state)
        s.r->draw(s.e);
    state.counters["rasterised_in_loop"] = static_cast<double>(s.r->drawer().textTexturesBuilt() - built);
}
BENCHMARK(BM_StaticLabelFrame)->Unit(benchmark::kMicrosecond);

} // namespace
