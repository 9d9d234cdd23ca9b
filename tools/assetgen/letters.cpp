/*
 * Turns a line of text into SVG paths from a built-in table of pen strokes. lettering centres the
 * line with letteringWidth, looks up each character and scales its points into one path string,
 * which is then stroked once, or twice when an outline is wanted. Both functions must use the same
 * advance per character, or the line would no longer be centred.
 */
#include "letters.h"

#include "svg.h"

#include <map>
#include <vector>

namespace assetgen {
namespace {

using Stroke = std::vector<std::pair<float, float>>;
using Glyph = std::vector<Stroke>;

// Glyphs are at most 4 units wide, so this leaves a gap of 1.5 units between full-width
// neighbours.
constexpr float kAdvance = 5.5f;

// The table is built on the first call and then shared. In its points, y grows downwards from 0 at
// the top of a letter to 6 at its foot.
const std::map<char, Glyph>& glyphs() {
    static const std::map<char, Glyph> g = [] {
        std::map<char, Glyph> m;
        // O also serves Q and 0, and P serves R. O repeats its first point because the paths are
        // never closed with Z.
        const Stroke O{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}};
        const Stroke P{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}};
        m['A'] = {{{0, 6}, {0, 2}, {2, 0}, {4, 2}, {4, 6}}, {{0, 4}, {4, 4}}};
        m['B'] = {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}},
                  {{0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}}};
        m['C'] = {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}};
        m['D'] = {{{0, 0}, {0, 6}, {2, 6}, {4, 4}, {4, 2}, {2, 0}, {0, 0}}};
        m['E'] = {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}};
        m['F'] = {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}};
        m['G'] = {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3}, {2, 3}}};
        m['H'] = {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}};
        m['I'] = {{{1, 0}, {3, 0}}, {{2, 0}, {2, 6}}, {{1, 6}, {3, 6}}};
        m['J'] = {{{4, 0}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}};
        m['K'] = {{{0, 0}, {0, 6}}, {{4, 0}, {0, 4}}, {{1, 3}, {4, 6}}};
        m['L'] = {{{0, 0}, {0, 6}, {4, 6}}};
        m['M'] = {{{0, 6}, {0, 0}, {2, 3}, {4, 0}, {4, 6}}};
        m['N'] = {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}};
        m['O'] = {O};
        m['P'] = {P};
        m['Q'] = {O, {{2, 4}, {4, 6}}};
        m['R'] = {P, {{2, 3}, {4, 6}}};
        m['S'] = {
            {{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}};
        m['T'] = {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}};
        m['U'] = {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}};
        m['V'] = {{{0, 0}, {2, 6}, {4, 0}}};
        m['W'] = {{{0, 0}, {1, 6}, {2, 3}, {3, 6}, {4, 0}}};
        m['X'] = {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}};
        m['Y'] = {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}};
        m['Z'] = {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}};
        m['0'] = {O, {{1, 5}, {3, 1}}};
        m['1'] = {{{1, 1}, {2, 0}, {2, 6}}, {{1, 6}, {3, 6}}};
        m['2'] = {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {0, 6}, {4, 6}}};
        m['3'] = {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}},
                  {{1, 3}, {3, 3}}};
        // The dot is a stroke 0.1 units long, which the round line caps widen into a visible spot.
        m['!'] = {{{2, 0}, {2, 4}}, {{2, 5.9f}, {2, 6}}};
        m['-'] = {{{1, 3}, {3, 3}}};
        return m;
    }();
    return g;
}

} // namespace

float letteringWidth(const std::string& text, float unit) {
    // The formula below would give -1.5 units for an empty text.
    if (text.empty())
        return 0;
    // The gap after the last letter does not count: two characters at unit 10 give (11 - 1.5) * 10
    // = 95 pixels.
    return (static_cast<float>(text.size()) * kAdvance - (kAdvance - 4.0f)) * unit;
}

std::string lettering(const std::string& text, const Lettering& s) {
    std::string d;
    float left = s.x - letteringWidth(text, s.unit) / 2.0f;
    for (char c : text) {
        // A character without a glyph, such as a space or a lower-case letter, draws nothing but
        // still takes up its advance.
        if (auto it = glyphs().find(c); it != glyphs().end()) {
            for (const auto& stroke : it->second) {
                for (std::size_t i = 0; i < stroke.size(); ++i) {
                    d += i == 0 ? "M" : "L";
                    d += num(left + stroke[i].first * s.unit) + " " + num(s.y + stroke[i].second * s.unit) +
                         " ";
                }
            }
        }
        left += kAdvance * s.unit;
    }
    // d is empty when no character had a glyph, and pop_back on an empty string is undefined.
    if (!d.empty())
        d.pop_back();
    const std::string common = "fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    std::string out;
    // The wider stroke is painted first and shows as a rim: weight 3 with outlineWidth 4 gives 7,
    // so 2 pixels on each side. As the whole line is one path, no letter's outline can cover its
    // neighbour's main stroke.
    if (s.outlineWidth > 0) {
        out += "<path d=\"" + d + "\" " + common + " stroke=\"" + s.outline + "\" stroke-width=\"" +
               num(s.weight + s.outlineWidth) + "\"/>\n";
    }
    out += "<path d=\"" + d + "\" " + common + " stroke=\"" + s.colour + "\" stroke-width=\"" +
           num(s.weight) + "\"/>\n";
    return out;
}

} // namespace assetgen
