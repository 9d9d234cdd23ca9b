#include "platform/sdl/sdl_text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace engine::sdl {

// One character with what it is drawn in.
struct TextRasteriser::Glyph {
    std::string utf8;
    char32_t code = 0;
    std::size_t index = 0; // in code points from the start of the visible text
    int font = 0;          // index into the font list
    SDL_Color color{255, 255, 255, 255};
    int advance = 0;
    signed char breakBefore = -1; // the best break allowed before it (the levels below)
};

// A helper rasteriser, used by one task at a time: the frame's texts, or faces opened ahead.
struct TextRasteriser::Helper {
    TextRasteriser rasteriser;
    std::mutex busy;
};

namespace {

// Breaks, from the one a line prefers to the last resort: where the line-break iterator allows one;
// where Japanese strict breaking does (inside a word, but no line starts with a small kana, a
// closing bracket or a stop); between characters. -1: inside one character.
constexpr signed char kBreakLine = 2, kBreakStrict = 1, kBreakChar = 0;

SDL_Color toSdl(const Color& c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)};
}

bool isSpace(char32_t c) {
    return c == ' ' || c == '\t';
}

// Draws `src` over `dst` at (x, y), both ARGB with straight alpha: unlike SDL's blend, a glyph's soft
// edge over an empty pixel keeps its own colour instead of darkening towards black.
void blendOver(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    SDL_Surface* s = src->format->format == SDL_PIXELFORMAT_ARGB8888
                         ? src
                         : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s)
        return;
    for (int sy = 0; sy < s->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst->h)
            continue;
        const auto* from =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + sy * s->pitch);
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
        for (int sx = 0; sx < s->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst->w)
                continue;
            const Uint32 a = from[sx] >> 24;
            if (a == 0)
                continue;
            const Uint32 b = to[dx] >> 24;
            const Uint32 outA = a * 255 + b * (255 - a); // alpha, times 255
            auto mix = [&](int shift) {
                const Uint32 cs = (from[sx] >> shift) & 0xFF, cd = (to[dx] >> shift) & 0xFF;
                return (cs * a * 255 + cd * b * (255 - a) + outA / 2) / outA;
            };
            to[dx] = ((outA + 127) / 255) << 24 | mix(16) << 16 | mix(8) << 8 | mix(0);
        }
    }
    if (s != src)
        SDL_FreeSurface(s);
}

std::string utf8Of(UChar32 c) {
    std::string out;
    icu::UnicodeString(c).toUTF8String(out);
    return out;
}

// Faces of every rasteriser are opened and closed through SDL_ttf's one FreeType library, which
// takes one of these at a time; a face itself is used by one thread only.
std::mutex& facesOpening() {
    static std::mutex m;
    return m;
}

// Texts of one frame are rasterised on at most this many threads, the caller's included.
std::size_t rasterisingThreads() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
}

std::unique_ptr<icu::BreakIterator> lineBreaker(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createLineInstance(icu::Locale(locale.c_str()), status));
    if (U_FAILURE(status))
        return nullptr;
    return it;
}

} // namespace

TextRasteriser::TextRasteriser() {
    if (!TTF_WasInit())
        TTF_Init();
}

TextRasteriser::~TextRasteriser() {
    helperThreads_.reset();
    helpers_.clear();
    std::lock_guard lock(facesOpening());
    for (auto& [k, f] : fonts_)
        if (f.font)
            TTF_CloseFont(f.font);
}

TextRasteriser::Face* TextRasteriser::face(const std::string& file) {
    // One face per file, opened at the first size asked for and resized after: opening a face
    // costs far more than resizing it, and best fit tries many sizes. A file that cannot be opened
    // is remembered as such.
    auto it = fonts_.find(file);
    if (it == fonts_.end()) {
        constexpr int kFirstSize = 16;
        TTF_Font* f = nullptr;
        {
            std::lock_guard lock(facesOpening());
            f = TTF_OpenFont(file.c_str(), kFirstSize);
        }
        if (!f)
            SDL_Log("font %s: %s", file.c_str(), TTF_GetError());
        it = fonts_.emplace(file, Face{f, kFirstSize, static_cast<std::uint64_t>(fonts_.size()), file}).first;
    }
    return it->second.font ? &it->second : nullptr;
}

TTF_Font* TextRasteriser::sized(Face& face, int size) {
    if (face.size != size) {
        if (TTF_SetFontSize(face.font, size) != 0)
            SDL_Log("font %s at %d: %s", face.file.c_str(), size, TTF_GetError());
        face.size = size;
    }
    return face.font;
}

int TextRasteriser::advance(Face& face, int size, char32_t code) {
    // Resizing a face forgets the glyphs it had loaded; remembering advances lets the trials of best
    // fit and texts of other sizes in between cost no loads for glyphs measured before.
    // Past the last character every code is the font's missing glyph; they share one entry, and the
    // line skips take the key no character has.
    const std::uint64_t key = face.id << 40 | static_cast<std::uint64_t>(size & 0x7ffff) << 21 |
                              std::min<std::uint64_t>(code, 0x110000);
    if (auto it = advances_.find(key); it != advances_.end())
        return it->second;
    int minx, maxx, miny, maxy, adv = 0;
    if (TTF_GlyphMetrics32(sized(face, size), code, &minx, &maxx, &miny, &maxy, &adv) != 0)
        adv = 0;
    if (advances_.size() >= kAdvancesKept)
        advances_.clear();
    advances_.emplace(key, adv);
    return adv;
}

int TextRasteriser::lineSkip(Face& face, int size) {
    const std::uint64_t key = face.id << 40 | static_cast<std::uint64_t>(size & 0x7ffff) << 21 | 0x1fffff;
    if (auto it = advances_.find(key); it != advances_.end())
        return it->second;
    const int skip = TTF_FontLineSkip(sized(face, size));
    advances_.emplace(key, skip);
    return skip;
}

TextRasteriser::Breakers& TextRasteriser::breakers(const std::string& language) {
    auto it = breakers_.find(language);
    if (it != breakers_.end())
        return it->second;
    Breakers b;
    const bool japanese = language == "ja" || language.rfind("ja_", 0) == 0 || language.rfind("ja-", 0) == 0;
    // Japanese breaks between phrases (ICU's dictionary keeps "タイムアタック" whole); a phrase wider
    // than the box breaks by the strict rules.
    b.line = lineBreaker(japanese ? language + "@lw=phrase" : language);
    if (japanese)
        b.strict = lineBreaker(language + "@lb=strict");
    UErrorCode status = U_ZERO_ERROR;
    b.chars.reset(icu::BreakIterator::createCharacterInstance(icu::Locale(language.c_str()), status));
    if (U_FAILURE(status))
        b.chars.reset();
    return breakers_.emplace(language, std::move(b)).first->second;
}

std::vector<TextRasteriser::Glyph> TextRasteriser::shape(const DrawText& text, std::vector<Face*>& fonts) {
    fonts.clear();
    for (const auto& f : text.fontFiles)
        if (Face* opened = face(f))
            fonts.push_back(opened);
    std::vector<Glyph> glyphs;
    if (fonts.empty())
        return glyphs;
    // ICU decodes: each byte that starts no character, or a sequence cut short, is one U+FFFD.
    icu::UnicodeString all;
    std::vector<std::size_t> runOf; // by UTF-16 unit
    for (std::size_t r = 0; r < text.runs.size(); ++r) {
        all.append(icu::UnicodeString::fromUTF8(
            icu::StringPiece(text.runs[r].text.data(), static_cast<int32_t>(text.runs[r].text.size()))));
        runOf.resize(static_cast<std::size_t>(all.length()), r);
    }
    std::vector<int> glyphAt(static_cast<std::size_t>(all.length()) + 1, -1); // by UTF-16 offset
    std::size_t index = 0;
    for (int32_t i = 0; i < all.length(); ++index) {
        const UChar32 c = all.char32At(i);
        const int32_t units = U16_LENGTH(c);
        if (c != '\r') {
            Glyph g;
            g.utf8 = utf8Of(c);
            g.code = static_cast<char32_t>(c);
            g.index = index;
            g.color = toSdl(text.runs[runOf[static_cast<std::size_t>(i)]].color);
            for (std::size_t f = 0; f < fonts.size(); ++f)
                if (TTF_GlyphIsProvided32(fonts[f]->font, g.code)) {
                    g.font = static_cast<int>(f);
                    break;
                }
            glyphAt[static_cast<std::size_t>(i)] = static_cast<int>(glyphs.size());
            glyphs.push_back(std::move(g));
        }
        i += units;
    }
    Breakers& b = breakers(text.language);
    auto mark = [&](icu::BreakIterator* it, signed char level) {
        if (!it)
            return;
        it->setText(all);
        for (int32_t p = it->first(); p != icu::BreakIterator::DONE; p = it->next())
            if (p < all.length())
                if (int g = glyphAt[static_cast<std::size_t>(p)]; g >= 0)
                    glyphs[static_cast<std::size_t>(g)].breakBefore =
                        std::max(glyphs[static_cast<std::size_t>(g)].breakBefore, level);
    };
    mark(b.chars.get(), kBreakChar);
    mark(b.strict.get(), kBreakStrict);
    mark(b.line.get(), kBreakLine);
    return glyphs;
}

TextLayout TextRasteriser::lay(const DrawText& text, std::vector<Glyph>& glyphs,
                               const std::vector<Face*>& fonts,
                               std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
    TextLayout out;
    ranges.clear();
    const int size = out.pixelSize = std::max(1, static_cast<int>(std::lround(text.pixelSize)));
    if (fonts.empty())
        return out;
    out.lineHeight = static_cast<int>(std::lround(lineSkip(*fonts[0], size) * text.lineSpacing));
    for (Glyph& g : glyphs)
        g.advance = g.code == '\n' ? 0 : advance(*fonts[g.font], size, g.code);
    const int maxWidth = static_cast<int>(std::floor(std::max(0.0f, text.box.w)));
    std::size_t begin = 0; // of the line being filled
    int width = 0;         // of it so far, its spaces included
    // Closes the line [begin, end); a break leaves its spaces out.
    auto close = [&](std::size_t end, bool soft, bool forced) {
        if (soft)
            while (end > begin && isSpace(glyphs[end - 1].code))
                --end;
        TextLine line;
        line.forced = forced;
        line.begin = begin < glyphs.size() ? glyphs[begin].index
                     : glyphs.empty()      ? 0
                                           : glyphs.back().index + 1;
        line.end = end > begin ? glyphs[end - 1].index + 1 : line.begin;
        for (std::size_t k = begin; k < end; ++k) {
            line.text += glyphs[k].utf8;
            line.width += glyphs[k].advance;
        }
        out.lines.push_back(std::move(line));
        ranges.emplace_back(begin, end);
    };
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        if (g.code == '\n') {
            close(i, false, false);
            begin = i + 1;
            width = 0;
            continue;
        }
        if (maxWidth > 0 && width + g.advance > maxWidth && i > begin && !isSpace(g.code)) {
            // The last break the iterator allows on this line; failing that, inside the word.
            std::size_t cut = 0;
            signed char level = -1;
            for (signed char want : {kBreakLine, kBreakStrict, kBreakChar}) {
                for (std::size_t k = i; k > begin && !cut; --k)
                    if (glyphs[k].breakBefore >= want)
                        cut = k;
                if (cut) {
                    level = want;
                    break;
                }
            }
            if (cut) {
                close(cut, true, level < kBreakLine);
                begin = cut;
                width = 0;
                for (std::size_t k = cut; k < i; ++k)
                    width += glyphs[k].advance;
            }
        }
        width += g.advance;
    }
    close(glyphs.size(), false, false);
    return out;
}

TextLayout TextRasteriser::fit(const DrawText& text, std::vector<Glyph>& glyphs,
                               const std::vector<Face*>& fonts,
                               std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
    DrawText atSize = text;
    if (text.bestFit && text.maxPixelSize > 0) {
        // The largest size whose lines fit the box without breaking a word; the smallest when none does.
        const float boxW = std::max(0.0f, text.box.w), boxH = std::max(0.0f, text.box.h);
        int lo = std::max(1, static_cast<int>(std::lround(text.minPixelSize)));
        int hi = std::max(lo, static_cast<int>(std::lround(text.maxPixelSize)));
        int best = lo;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            atSize.pixelSize = static_cast<float>(mid);
            const TextLayout l = lay(atSize, glyphs, fonts, ranges);
            int widest = 0;
            bool forced = false;
            for (const TextLine& line : l.lines) {
                widest = std::max(widest, line.width);
                forced |= line.forced;
            }
            const bool fits = widest <= boxW + 0.5f &&
                              l.lineHeight * static_cast<int>(l.lines.size()) <= boxH + 0.5f && !forced;
            if (fits) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        atSize.pixelSize = static_cast<float>(best);
    }
    return lay(atSize, glyphs, fonts, ranges);
}

TextLayout TextRasteriser::layout(const DrawText& text) {
    std::vector<Face*> fonts;
    std::vector<Glyph> glyphs = shape(text, fonts);
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    return fit(text, glyphs, fonts, ranges);
}

std::size_t TextRasteriser::renderCount() const {
    std::size_t n = renders_;
    for (const auto& h : helpers_)
        n += h->rasteriser.renderCount();
    return n;
}

RasterisedText TextRasteriser::render(const DrawText& text) {
    ++renders_;
    RasterisedText result;
    const float boxW = std::max(0.0f, text.box.w), boxH = std::max(0.0f, text.box.h);
    std::vector<Face*> fonts;
    std::vector<Glyph> glyphs = shape(text, fonts);
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    const TextLayout lines = fit(text, glyphs, fonts, ranges);
    result.pixelSize = lines.pixelSize;
    if (fonts.empty())
        return result;
    const int size = lines.pixelSize, lineHeight = lines.lineHeight;

    int widest = 0;
    for (const TextLine& l : lines.lines)
        widest = std::max(widest, l.width);
    const int blockH = lineHeight * static_cast<int>(lines.lines.size());
    if (widest == 0 || blockH == 0)
        return result;

    int col = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
    const float blockX = col == 0 ? 0 : col == 1 ? (boxW - widest) / 2 : boxW - widest;
    const float blockY = row == 0 ? 0 : row == 1 ? (boxH - blockH) / 2 : boxH - blockH;
    result.offsetX = std::floor(blockX);
    result.offsetY = std::floor(blockY);

    // A little room on the right: glyphs may overhang their advance (italics, kerning).
    constexpr int kOverhang = 2;
    const int rim = text.outlinePixels >= 0.5f && text.outlineColor.a > 0.0f
                        ? static_cast<int>(std::lround(std::min(text.outlinePixels, 64.0f)))
                        : 0;
    result.offsetX -= static_cast<float>(rim);
    result.offsetY -= static_cast<float>(rim);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, widest + kOverhang + 2 * rim, blockH + 2 * rim, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (!out)
        return result;
    SDL_FillRect(out, nullptr, 0);
    // Maximal stretches of one font and one colour are rasterised together, so kerning applies.
    struct Piece {
        std::string utf8;
        int font = 0;
        SDL_Color color{};
        int x = 0, y = 0;
    };
    std::vector<Piece> pieces;
    for (std::size_t li = 0; li < lines.lines.size(); ++li) {
        const TextLine& line = lines.lines[li];
        const auto [first, last] = ranges[li];
        int x = col == 0 ? 0 : col == 1 ? (widest - line.width) / 2 : widest - line.width;
        const int y = static_cast<int>(li) * lineHeight;
        for (std::size_t i = first; i < last;) {
            std::size_t j = i;
            Piece p{{}, glyphs[i].font, glyphs[i].color, x, y};
            int width = 0;
            while (j < last && glyphs[j].font == glyphs[i].font &&
                   std::memcmp(&glyphs[j].color, &glyphs[i].color, sizeof(SDL_Color)) == 0) {
                p.utf8 += glyphs[j].utf8;
                width += glyphs[j].advance;
                ++j;
            }
            pieces.push_back(std::move(p));
            x += width;
            i = j;
        }
    }
    // The rims go down first, all of them, so no rim covers a neighbouring piece's glyphs.
    if (rim > 0) {
        const SDL_Color rimColor = toSdl(text.outlineColor);
        for (const Piece& p : pieces) {
            TTF_Font* f = sized(*fonts[p.font], size);
            TTF_SetFontOutline(f, rim);
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, p.utf8.c_str(), rimColor);
            TTF_SetFontOutline(f, 0);
            if (s) {
                // An outlined glyph is `rim` larger on every side: its top-left is the plain one's.
                blendOver(s, out, p.x, p.y);
                SDL_FreeSurface(s);
            }
        }
    }
    for (const Piece& p : pieces) {
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(sized(*fonts[p.font], size), p.utf8.c_str(), p.color)) {
            if (rim > 0) {
                blendOver(s, out, p.x + rim, p.y + rim);
            } else {
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                SDL_Rect dst{p.x, p.y, s->w, s->h};
                SDL_BlitSurface(s, nullptr, out, &dst);
            }
            SDL_FreeSurface(s);
        }
    }
    result.surface = out;
    return result;
}

std::vector<RasterisedText> TextRasteriser::renderAll(const std::vector<const DrawText*>& texts) {
    std::vector<RasterisedText> out(texts.size());
    if (!helperThreads_ && rasterisingThreads() > 1 && !texts.empty()) {
        for (std::size_t i = 1; i < rasterisingThreads(); ++i)
            helpers_.push_back(std::make_unique<Helper>());
        helperThreads_ = std::make_unique<WorkerPool>(helpers_.size());
    }
    const std::size_t helping = texts.size() > 1 ? std::min(helpers_.size(), texts.size() - 1) : 0;
    // Each rasteriser takes the next text not taken yet, so a long text holds up no others; taken
    // in order, neighbours of one font and size mostly go to the same face.
    std::atomic<std::size_t> next{0};
    auto renderSome = [&](TextRasteriser& r) {
        for (std::size_t i = next++; i < texts.size(); i = next++)
            out[i] = r.render(*texts[i]);
    };
    // Shared with the tasks, so that a task still counting down never finds it gone.
    auto done = std::make_shared<std::latch>(static_cast<std::ptrdiff_t>(helping));
    struct Done {
        std::shared_ptr<std::latch> latch;
        ~Done() { latch->count_down(); }
    };
    for (std::size_t h = 0; h < helping; ++h)
        helperThreads_->run([&, done, h] {
            Done counted{done};
            if (next >= texts.size())
                return; // all taken already: no need to wait for the helper
            std::lock_guard lock(helpers_[h]->busy);
            renderSome(helpers_[h]->rasteriser);
        });
    try {
        renderSome(*this);
    } catch (...) {
        next = texts.size();
        done->wait(); // the helpers write into `out`
        throw;
    }
    done->wait();
    openAhead(texts);
    return out;
}

void TextRasteriser::openAhead(const std::vector<const DrawText*>& texts) {
    // A helper opens a face the first time it rasterises a text in it, a millisecond for a large
    // font: fonts some text has used are opened by every helper in the background, before a later
    // frame (the next scene's first) wants them.
    std::vector<std::string> fresh;
    for (const DrawText* t : texts)
        for (const std::string& f : t->fontFiles)
            if (opened_.insert(f).second)
                fresh.push_back(f);
    if (fresh.empty() || !helperThreads_)
        return;
    for (auto& h : helpers_)
        helperThreads_->run([helper = h.get(), fresh] {
            std::lock_guard lock(helper->busy);
            for (const std::string& f : fresh)
                helper->rasteriser.face(f);
        });
}

} // namespace engine::sdl
