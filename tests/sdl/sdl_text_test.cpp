// The text rasteriser keeps one face per font file, resized for each text, and remembers glyph
// advances by font and size: a text must come out the same pixels whatever was rasterised before it,
// and whichever of its helper threads rasterised it.
#include "platform/core/engine.h"
#include "platform/render/render_list.h"
#include "platform/sdl/sdl_text.h"
#include "platform/ui/text_markup.h"

#include <gtest/gtest.h>
#include <unicode/unistr.h>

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

Raster rasterised(sdl::RasterisedText got) {
    Raster out{0, 0, got.pixelSize, got.offsetX, got.offsetY, {}};
    if (!got.surface)
        return out;
    out.w = got.surface->w;
    out.h = got.surface->h;
    for (int y = 0; y < out.h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(got.surface->pixels) + y * got.surface->pitch;
        out.pixels.insert(out.pixels.end(), row, row + out.w * 4);
    }
    SDL_FreeSurface(got.surface);
    return out;
}

Raster rasterise(sdl::TextRasteriser& r, const DrawText& text) {
    return rasterised(r.render(text));
}

void expectSame(const Raster& got, const Raster& want) {
    EXPECT_EQ(got.pixelSize, want.pixelSize);
    EXPECT_EQ(got.w, want.w);
    EXPECT_EQ(got.h, want.h);
    EXPECT_EQ(got.offsetX, want.offsetX);
    EXPECT_EQ(got.offsetY, want.offsetY);
    EXPECT_TRUE(got.pixels == want.pixels) << "the same pixels";
}

TEST(TextRasteriser, ATextHasTheSamePixelsWhateverWasRasterisedBeforeIt) {
    Engine engine;
    std::vector<std::string> fonts;
    if (FontPtr f = engine.resources().loadFont("Font/Arial")) {
        fonts.push_back(f->file.string());
        for (const auto& fb : f->fallbacks)
            fonts.push_back(fb.string());
    }
    fonts.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

    auto text = [&](std::string s, float size, PixelRect box, bool bestFit = false, float lo = 0,
                    float hi = 0) {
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
    // An outlined text: its rim must not stay on the face for the texts after it.
    texts.push_back(text("1,234", 40, {0, 0, 300, 80}));
    texts.back().outlineColor = Color{0.2f, 0.1f, 0, 1};
    texts.back().outlinePixels = 3;

    std::vector<Raster> alone;
    for (const auto& t : texts) {
        sdl::TextRasteriser fresh;
        alone.push_back(rasterise(fresh, t));
        ASSERT_FALSE(alone.back().pixels.empty()) << "a text was drawn";
    }
    // In order, in reverse, and each twice in a row: every face and advance is reused.
    sdl::TextRasteriser shared;
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < texts.size(); ++i)
        order.push_back(i);
    for (std::size_t i = texts.size(); i-- > 0;)
        order.insert(order.end(), {i, i});
    for (std::size_t i : order) {
        SCOPED_TRACE("text " + std::to_string(i));
        expectSame(rasterise(shared, texts[i]), alone[i]);
    }
    // All of them at once, side by side on helper threads (each text twice among them), and again
    // while the helpers may still be opening faces ahead: each answer in its place.
    std::vector<const DrawText*> all;
    for (std::size_t i : order)
        all.push_back(&texts[i]);
    sdl::TextRasteriser many;
    for (int round = 0; round < 2; ++round) {
        std::vector<sdl::RasterisedText> together = many.renderAll(all);
        ASSERT_EQ(together.size(), all.size());
        for (std::size_t k = 0; k < together.size(); ++k) {
            SCOPED_TRACE("round " + std::to_string(round) + ", text " + std::to_string(order[k]));
            expectSame(rasterised(together[k]), alone[order[k]]);
        }
    }
}

class TextLines : public ::testing::Test {
protected:
    TextLines() {
        if (FontPtr f = engine.resources().loadFont("Font/Arial")) {
            fonts.push_back(f->file.string());
            for (const auto& fb : f->fallbacks)
                fonts.push_back(fb.string());
        }
    }
    DrawText text(std::string s, float width, const char* language, float size = 20) const {
        DrawText t;
        t.fontFiles = fonts;
        t.runs = {TextRun{std::move(s), Color::white()}};
        t.pixelSize = size;
        t.box = {0, 0, width, 400};
        t.language = language;
        return t;
    }
    std::vector<std::string> lines(const DrawText& t) {
        std::vector<std::string> out;
        for (const auto& l : rasteriser.layout(t).lines)
            out.push_back(l.text);
        return out;
    }

    Engine engine;
    std::vector<std::string> fonts;
    sdl::TextRasteriser rasteriser;
};

TEST_F(TextLines, ABadByteIsOneReplacementCharacterAndTakesNothingAfterItAlong) {
    struct Case {
        const char* bytes;
        const char* drawn;
    };
    const Case cases[] = {
        {"\xE3"
         "AB"
         "C",
         "\uFFFD"
         "ABC"}, // a lead byte without its continuation
        {"A\xE3\x81"
         "B",
         "A\uFFFD"
         "B"}, // a sequence cut short is one character
        {"\xC0\xAF"
         "x",
         "\uFFFD\uFFFD"
         "x"}, // an overlong form
        {"\xF7\xBF\xBF\xBF"
         "y",
         "\uFFFD\uFFFD\uFFFD\uFFFD"
         "y"}, // past the last character
        {"\xED\xA0\x80"
         "z",
         "\uFFFD\uFFFD\uFFFD"
         "z"}, // a surrogate
        {"ok\xFF", "ok\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        EXPECT_EQ(lines(text(c.bytes, 1000, "en")), std::vector<std::string>{c.drawn});
    }
    // And it draws as the replacement character would.
    const Raster bad = rasterise(rasteriser, text("\xE3"
                                                  "ABC",
                                                  1000, "en", 40));
    const Raster good = rasterise(rasteriser, text("\uFFFD"
                                                   "ABC",
                                                   1000, "en", 40));
    EXPECT_EQ(bad.w, good.w);
    EXPECT_TRUE(bad.pixels == good.pixels);
}

TEST_F(TextLines, LinesBreakWhereTheLanguageAllows) {
    // Each text in a box too narrow for it: the lines must be whole words (phrases in Japanese),
    // and no line starts with a stop, a comma or a closing bracket.
    struct Case {
        const char* language;
        const char* text;
        float width;
        std::vector<std::string> whole; // pieces no line may split
    };
    const std::vector<Case> cases = {
        {"ja", "タイムアタックで敵をたおそう", 150, {"タイムアタック"}},
        {"ja", "「カブトムシ」をゲットした。つぎのステージへ、すすもう！", 170, {"カブトムシ", "ステージ"}},
        {"ja", "コインが足りません。", 150, {"コイン"}},
        {"en", "Defeat as many bugs as you can (within two minutes).", 160, {"Defeat", "many", "minutes)."}},
        // Colour mark-up splits the text into runs; the lines break as without it.
        {"ja",
         "<color=red>タイムアタック</color>で<color=#00ff00>敵を</color>たおそう",
         150,
         {"タイムアタック"}},
    };
    const std::u32string forbidden = U"、。，．」』）］｝〕〉》】)]}!?！？ーッャュョ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DrawText t = text("", c.width, c.language);
        t.runs = parseColorMarkup(c.text, Color::white());
        const sdl::TextLayout laid = rasteriser.layout(t);
        ASSERT_GT(laid.lines.size(), 1u) << "the box is narrow enough to break it";
        for (const sdl::TextLine& l : laid.lines) {
            SCOPED_TRACE(l.text);
            EXPECT_FALSE(l.forced);
            EXPECT_LE(l.width, static_cast<int>(c.width));
            const icu::UnicodeString u = icu::UnicodeString::fromUTF8(l.text);
            if (&l != &laid.lines.front() && !u.isEmpty()) {
                EXPECT_EQ(forbidden.find(static_cast<char32_t>(u.char32At(0))), std::u32string::npos)
                    << "a line starts with a character that may not";
            }
        }
        std::string joined;
        for (const sdl::TextLine& l : laid.lines)
            joined += l.text + "|";
        for (const std::string& w : c.whole)
            EXPECT_NE(joined.find(w), std::string::npos) << joined;
    }
}

TEST_F(TextLines, AWordWiderThanTheBoxBreaksInsideItButBestFitShrinksItWholeFirst) {
    const sdl::TextLayout laid = rasteriser.layout(text("タイムアタック", 60, "ja", 20));
    ASSERT_GT(laid.lines.size(), 1u);
    EXPECT_TRUE(laid.lines.front().forced) << "broken inside the word, as there was no other way";
    for (const sdl::TextLine& l : laid.lines)
        EXPECT_LE(l.width, 60);

    DrawText fit = text("タイムアタック", 60, "ja", 20);
    fit.bestFit = true;
    fit.minPixelSize = 4;
    fit.maxPixelSize = 20;
    fit.box.h = 60;
    const sdl::TextLayout fitted = rasteriser.layout(fit);
    ASSERT_EQ(fitted.lines.size(), 1u) << "a smaller size keeps the word whole";
    EXPECT_LT(fitted.pixelSize, 20);
    EXPECT_LE(fitted.lines.front().width, 60);
}

TEST_F(TextLines, AnOutlineRimsTheGlyphsInItsOwnColourAndKeepsTheirFill) {
    DrawText plain = text("Combo 42", 400, "en", 40);
    plain.runs[0].color = Color{1, 1, 0, 1};
    DrawText rimmed = plain;
    rimmed.outlineColor = Color{0.2f, 0.1f, 0, 1};
    rimmed.outlinePixels = 3;
    const Raster a = rasterise(rasteriser, plain), b = rasterise(rasteriser, rimmed);
    ASSERT_FALSE(a.pixels.empty());
    // Three pixels more on every side, and placed so the glyphs stay where they were.
    EXPECT_EQ(b.w, a.w + 6);
    EXPECT_EQ(b.h, a.h + 6);
    EXPECT_EQ(b.offsetX, a.offsetX - 3);
    EXPECT_EQ(b.offsetY, a.offsetY - 3);
    auto at = [](const Raster& r, int x, int y) {
        std::uint32_t p;
        std::memcpy(&p, &r.pixels[(static_cast<std::size_t>(y) * r.w + x) * 4], 4);
        return p; // ARGB
    };
    int fill = 0, rim = 0;
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            const std::uint32_t got = at(b, x, y);
            const bool inside = x >= 3 && y >= 3 && x < a.w + 3 && y < a.h + 3;
            const std::uint32_t was = inside ? at(a, x - 3, y - 3) : 0;
            if (was >> 24 == 255) {
                ++fill;
                EXPECT_EQ(got, was) << "a solid glyph pixel keeps its fill at " << x << "," << y;
            } else if (was >> 24 == 0 && got >> 24 != 0) {
                ++rim;
                // Straight alpha: a soft rim edge over nothing keeps the rim's colour, not a darker one.
                EXPECT_EQ(got & 0xFFFFFF, 0x331A00u) << "rim colour at " << x << "," << y;
            }
        }
    EXPECT_GT(fill, 100);
    EXPECT_GT(rim, fill / 2) << "the rim surrounds the glyphs";
}

} // namespace
} // namespace engine
