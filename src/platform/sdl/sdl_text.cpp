#include "platform/sdl/sdl_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine::sdl {
namespace {

// One UTF-8 character with what it is drawn in.
struct Glyph {
    std::string utf8;
    char32_t code = 0;
    int font = 0;            // index into the font list
    SDL_Color color{255, 255, 255, 255};
    int advance = 0;
};

std::vector<std::pair<std::string, char32_t>> decodeUtf8(const std::string& s) {
    std::vector<std::pair<std::string, char32_t>> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + len > s.size()) len = 1;
        char32_t code = len == 1 ? c : c & (0x3f >> (len - 1));
        for (size_t k = 1; k < len; ++k) code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.emplace_back(s.substr(i, len), code);
        i += len;
    }
    return out;
}

SDL_Color toSdl(const Color& c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)};
}

struct Line {
    std::vector<Glyph> glyphs;
    int width = 0;
};

bool isSpace(char32_t c) { return c == ' ' || c == '\t'; }

} // namespace

TextRasteriser::TextRasteriser() {
    if (!TTF_WasInit()) TTF_Init();
}

TextRasteriser::~TextRasteriser() {
    for (auto& [k, f] : fonts_)
        if (f.font) TTF_CloseFont(f.font);
}

TextRasteriser::Face* TextRasteriser::face(const std::string& file) {
    // One face per file, opened at the first size asked for and resized after: opening a face
    // costs far more than resizing it, and best fit tries many sizes. A file that cannot be opened
    // is remembered as such.
    auto it = fonts_.find(file);
    if (it == fonts_.end()) {
        constexpr int kFirstSize = 16;
        TTF_Font* f = TTF_OpenFont(file.c_str(), kFirstSize);
        if (!f) SDL_Log("font %s: %s", file.c_str(), TTF_GetError());
        it = fonts_.emplace(file, Face{f, kFirstSize, static_cast<std::uint64_t>(fonts_.size()), file}).first;
    }
    return it->second.font ? &it->second : nullptr;
}

TTF_Font* TextRasteriser::sized(Face& face, int size) {
    if (face.size != size) {
        if (TTF_SetFontSize(face.font, size) != 0) SDL_Log("font %s at %d: %s", face.file.c_str(), size, TTF_GetError());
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
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    int minx, maxx, miny, maxy, adv = 0;
    if (TTF_GlyphMetrics32(sized(face, size), code, &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
    if (advances_.size() >= kAdvancesKept) advances_.clear();
    advances_.emplace(key, adv);
    return adv;
}

int TextRasteriser::lineSkip(Face& face, int size) {
    const std::uint64_t key = face.id << 40 | static_cast<std::uint64_t>(size & 0x7ffff) << 21 | 0x1fffff;
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    const int skip = TTF_FontLineSkip(sized(face, size));
    advances_.emplace(key, skip);
    return skip;
}

RasterisedText TextRasteriser::render(const DrawText& text) {
    ++renders_;
    RasterisedText result;
    const float boxW = std::max(0.0f, text.box.w), boxH = std::max(0.0f, text.box.h);

    auto layout = [&](int size, std::vector<Line>& lines, int& lineHeight) {
        lines.assign(1, Line{});
        std::vector<Face*> fonts;
        for (const auto& f : text.fontFiles)
            if (Face* opened = face(f)) fonts.push_back(opened);
        if (fonts.empty()) return fonts;
        lineHeight = static_cast<int>(std::lround(lineSkip(*fonts[0], size) * text.lineSpacing));
        const int maxWidth = static_cast<int>(std::floor(boxW));
        for (const auto& run : text.runs) {
            for (auto& [utf8, code] : decodeUtf8(run.text)) {
                if (code == '\n') {
                    lines.emplace_back();
                    continue;
                }
                if (code == '\r') continue;
                Glyph g{utf8, code, 0, toSdl(run.color), 0};
                for (size_t i = 0; i < fonts.size(); ++i)
                    if (TTF_GlyphIsProvided32(fonts[i]->font, code)) {
                        g.font = static_cast<int>(i);
                        break;
                    }
                g.advance = advance(*fonts[g.font], size, code);
                Line& line = lines.back();
                if (maxWidth > 0 && line.width + g.advance > maxWidth && !line.glyphs.empty() && !isSpace(code)) {
                    // Break after the last space when there is one, else before this character.
                    auto lastSpace = std::find_if(line.glyphs.rbegin(), line.glyphs.rend(),
                                                  [](const Glyph& x) { return isSpace(x.code); });
                    Line next;
                    if (lastSpace != line.glyphs.rend()) {
                        auto cut = lastSpace.base();
                        next.glyphs.assign(cut, line.glyphs.end());
                        line.glyphs.erase(cut - 1, line.glyphs.end());
                    }
                    line.width = 0;
                    for (auto& x : line.glyphs) line.width += x.advance;
                    for (auto& x : next.glyphs) next.width += x.advance;
                    lines.push_back(std::move(next));
                }
                lines.back().glyphs.push_back(g);
                lines.back().width += g.advance;
            }
        }
        return fonts;
    };

    int size = std::max(1, static_cast<int>(std::lround(text.pixelSize)));
    std::vector<Line> lines;
    int lineHeight = 0;
    std::vector<Face*> fonts;
    if (text.bestFit && text.maxPixelSize > 0) {
        // The largest size whose wrapped lines fit the box; the smallest when none does.
        int lo = std::max(1, static_cast<int>(std::lround(text.minPixelSize)));
        int hi = std::max(lo, static_cast<int>(std::lround(text.maxPixelSize)));
        int best = lo;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            layout(mid, lines, lineHeight);
            int widest = 0;
            for (auto& l : lines) widest = std::max(widest, l.width);
            bool fits = widest <= boxW + 0.5f && lineHeight * static_cast<int>(lines.size()) <= boxH + 0.5f;
            if (fits) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = best;
    }
    fonts = layout(size, lines, lineHeight);
    result.pixelSize = size;
    if (fonts.empty()) return result;

    int widest = 0;
    for (auto& l : lines) widest = std::max(widest, l.width);
    const int blockH = lineHeight * static_cast<int>(lines.size());
    if (widest == 0 || blockH == 0) return result;

    int col = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
    const float blockX = col == 0 ? 0 : col == 1 ? (boxW - widest) / 2 : boxW - widest;
    const float blockY = row == 0 ? 0 : row == 1 ? (boxH - blockH) / 2 : boxH - blockH;
    result.offsetX = std::floor(blockX);
    result.offsetY = std::floor(blockY);

    // A little room on the right: glyphs may overhang their advance (italics, kerning).
    constexpr int kOverhang = 2;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, widest + kOverhang, blockH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return result;
    SDL_FillRect(out, nullptr, 0);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        int x = col == 0 ? 0 : col == 1 ? (widest - line.width) / 2 : widest - line.width;
        const int y = static_cast<int>(li) * lineHeight;
        // Rasterise maximal stretches of one font and one colour together, so kerning applies.
        for (size_t i = 0; i < line.glyphs.size();) {
            size_t j = i;
            std::string piece;
            int width = 0;
            while (j < line.glyphs.size() && line.glyphs[j].font == line.glyphs[i].font &&
                   std::memcmp(&line.glyphs[j].color, &line.glyphs[i].color, sizeof(SDL_Color)) == 0) {
                piece += line.glyphs[j].utf8;
                width += line.glyphs[j].advance;
                ++j;
            }
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(sized(*fonts[line.glyphs[i].font], size), piece.c_str(),
                                                        line.glyphs[i].color)) {
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                SDL_Rect dst{x, y, s->w, s->h};
                SDL_BlitSurface(s, nullptr, out, &dst);
                SDL_FreeSurface(s);
            }
            x += width;
            i = j;
        }
    }
    result.surface = out;
    return result;
}

} // namespace engine::sdl
