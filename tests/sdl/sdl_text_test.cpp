// The text rasteriser keeps one face per font file, resized for each text, and remembers glyph
// advances by font and size: a text must come out the same pixels whatever was rasterised before it.
#include "platform/core/engine.h"
#include "platform/render/render_list.h"
#include "platform/sdl/sdl_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace engine {
namespace {

struct Raster {
    int w = 0, h = 0, pixelSize = 0;
    float offsetX = 0, offsetY = 0;
    std::vector<std::uint8_t> pixels;
};

Raster rasterise(sdl::TextRasteriser& r, const DrawText& text) {
    sdl::RasterisedText got = r.render(text);
    Raster out{0, 0, got.pixelSize, got.offsetX, got.offsetY, {}};
    if (!got.surface) return out;
    out.w = got.surface->w;
    out.h = got.surface->h;
    for (int y = 0; y < out.h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(got.surface->pixels) + y * got.surface->pitch;
        out.pixels.insert(out.pixels.end(), row, row + out.w * 4);
    }
    SDL_FreeSurface(got.surface);
    return out;
}

TEST(TextRasteriser, ATextHasTheSamePixelsWhateverWasRasterisedBeforeIt) {
    Engine engine;
    std::vector<std::string> fonts;
    if (FontPtr f = engine.resources().loadFont("Font/Arial")) {
        fonts.push_back(f->file.string());
        for (const auto& fb : f->fallbacks) fonts.push_back(fb.string());
    }
    fonts.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

    auto text = [&](std::string s, float size, PixelRect box, bool bestFit = false, float lo = 0, float hi = 0) {
        DrawText t;
        t.fontFiles = fonts;
        t.runs = {TextRun{std::move(s), Color::white()}};
        t.pixelSize = size;
        t.bestFit = bestFit;
        t.minPixelSize = lo;
        t.maxPixelSize = hi;
        t.box = box;
        t.alignment = TextAnchor::MiddleCenter;
        return t;
    };
    // Sizes that alternate, best fit over ranges that share trial sizes, a wrapped line, Japanese
    // with a Latin fallback, and two colours in one text.
    std::vector<DrawText> texts = {
        text("バトルでコインを合計100,000枚", 16, {0, 0, 300, 26}, true, 9, 16),
        text("Score 12345", 40, {0, 0, 400, 60}),
        text("タマゴを10回ひいた", 16, {0, 0, 120, 26}, true, 9, 16),
        text("The quick brown fox jumps over the lazy dog", 22, {0, 0, 200, 200}),
        text("ランキング", 26, {0, 0, 215, 55}, true, 10, 26),
        text("0/22", 32, {0, 0, 510, 45}, true, 10, 32),
        text("森エリア", 40, {0, 0, 400, 60}),
    };
    texts[1].runs.push_back(TextRun{" pts", Color{1, 0.5f, 0, 1}});

    std::vector<Raster> alone;
    for (const auto& t : texts) {
        sdl::TextRasteriser fresh;
        alone.push_back(rasterise(fresh, t));
        ASSERT_FALSE(alone.back().pixels.empty()) << "a text was drawn";
    }
    // In order, in reverse, and each twice in a row: every face and advance is reused.
    sdl::TextRasteriser shared;
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < texts.size(); ++i) order.push_back(i);
    for (std::size_t i = texts.size(); i-- > 0;) order.insert(order.end(), {i, i});
    for (std::size_t i : order) {
        SCOPED_TRACE("text " + std::to_string(i));
        const Raster got = rasterise(shared, texts[i]);
        EXPECT_EQ(got.pixelSize, alone[i].pixelSize);
        EXPECT_EQ(got.w, alone[i].w);
        EXPECT_EQ(got.h, alone[i].h);
        EXPECT_EQ(got.offsetX, alone[i].offsetX);
        EXPECT_EQ(got.offsetY, alone[i].offsetY);
        EXPECT_TRUE(got.pixels == alone[i].pixels) << "the same pixels";
    }

    // Bytes that decode past the last character are the missing glyph, as the last character is.
    const Raster past = rasterise(shared, text("A\xF7\xBF\xBF\xBF", 40, {0, 0, 400, 60}));
    const Raster last = rasterise(shared, text("A\xF4\x8F\xBF\xBF", 40, {0, 0, 400, 60}));
    EXPECT_EQ(past.w, last.w);
}

} // namespace
} // namespace engine
