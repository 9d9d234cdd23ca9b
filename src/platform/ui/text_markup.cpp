/*
 * Turns a label with colour tags into runs of text that have one colour each. parseColorMarkup()
 * walks the text once with a stack of colours: an opening tag whose value parseMarkupColor()
 * accepts pushes a colour, a closing tag pops one, and other characters gather in a buffer that is
 * flushed into a run before the colour changes. stripColorMarkup() uses the same parser, so it
 * drops exactly the tags that colouring consumes.
 */
#include "platform/ui/text_markup.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {
namespace {

struct NamedColor {
    std::string_view name;
    unsigned rgb;
};

// The names a designer types in a label; the values are the usual web ones.
constexpr std::array<NamedColor, 22> kNamedColors{{
    {"aqua", 0x00ffff},   {"black", 0x000000},     {"blue", 0x0000ff},    {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},   {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"green", 0x008000},
    {"grey", 0x808080},   {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},    {"magenta", 0xff00ff},
    {"maroon", 0x800000}, {"navy", 0x000080},      {"olive", 0x808000},   {"orange", 0xffa500},
    {"purple", 0x800080}, {"red", 0xff0000},       {"silver", 0xc0c0c0},  {"teal", 0x008080},
    {"white", 0xffffff},  {"yellow", 0xffff00},
}};

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // std::tolower is undefined for negative values other than EOF, so bytes above 127 go through
    // unsigned char.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

bool startsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
    // Needs at <= text.size(), as the unsigned difference would wrap otherwise. The length test
    // rejects a prefix cut off by the end of the text.
    return text.size() - at >= prefix.size() && iequals(text.substr(at, prefix.size()), prefix);
}

} // namespace

std::optional<Color> parseMarkupColor(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8)
            return std::nullopt;
        // Alpha stays 1 when six digits are given: "#ff8000" becomes 1, 128/255, 0, 1. The length
        // test above makes sure that v[i + 1] exists.
        std::array<float, 4> c{0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); i += 2) {
            int hi = hexDigit(v[i]), lo = hexDigit(v[i + 1]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color(c[0], c[1], c[2], c[3]);
    }
    for (const auto& n : kNamedColors)
        if (iequals(v, n.name))
            return Color(((n.rgb >> 16) & 0xff) / 255.0f, ((n.rgb >> 8) & 0xff) / 255.0f,
                         (n.rgb & 0xff) / 255.0f, 1.0f);
    return std::nullopt;
}

std::vector<TextRun> parseColorMarkup(std::string_view text, Color baseColor) {
    std::vector<TextRun> runs;
    // The base colour lies at the bottom and is never popped, so stack.back() is valid throughout.
    std::vector<Color> stack{baseColor};
    std::string pending;
    auto flush = [&] {
        if (pending.empty())
            return;
        // A colour can come back without text in between: in "a<color=red></color>b" the "b" joins
        // the run of "a".
        if (!runs.empty() && runs.back().color == stack.back())
            runs.back().text += pending;
        else
            runs.push_back({std::move(pending), stack.back()});
        pending.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (startsWithNoCase(text, i, kOpen)) {
                size_t end = text.find('>', i + kOpen.size());
                if (end != std::string_view::npos) {
                    if (auto c = parseMarkupColor(text.substr(i + kOpen.size(), end - i - kOpen.size()))) {
                        // Text gathered so far belongs to the old colour, so it is flushed before
                        // the push.
                        flush();
                        stack.push_back(*c);
                        i = end + 1;
                        continue;
                    }
                }
            } else if (stack.size() > 1 && startsWithNoCase(text, i, kClose)) {
                flush();
                stack.pop_back();
                i += kClose.size();
                continue;
            }
        }
        // A tag that was not consumed lands here: its '<' is copied as text and the scan goes on
        // with the next character.
        pending += text[i++];
    }
    flush();
    return runs;
}

std::string stripColorMarkup(std::string_view text) {
    std::string out;
    for (const auto& r : parseColorMarkup(text, Color::white()))
        out += r.text;
    return out;
}

} // namespace engine
