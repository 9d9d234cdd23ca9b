/*
 * Gives the picture generators repeatable random numbers and short SVG text. The seed string is
 * hashed into a 64-bit state that each draw moves on, so the same seed with the same order of
 * calls gives the same picture.
 */
#include "svg.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

Rng::Rng(const std::string& seed) {
    // FNV-1a of the seed text, then splitmix steps in next().
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : seed) {
        h ^= c;
        h *= 1099511628211ull;
    }
    s_ = h;
}

std::uint32_t Rng::next() {
    std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

// The upper 24 bits fit a float exactly, so the fraction stays below 1 and chance(1) is always
// true.
float Rng::uniform(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(next() >> 8) / 16777216.0f;
}

// An empty range answers lo without using up a draw.
int Rng::range(int lo, int hiExclusive) {
    if (hiExclusive <= lo)
        return lo;
    return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hiExclusive - lo));
}

std::string hsl(float h, float s, float l) {
    // The inner fmod keeps the sign, hence the added turn: -30 becomes 330.
    h = std::fmod(std::fmod(h, 360.0f) + 360.0f, 360.0f);
    // Hue 120 at full saturation and half lightness gives c = 1, x = 0, m = 0, so "#00ff00".
    const float c = (1.0f - std::fabs(2.0f * l - 1.0f)) * s;
    const float x = c * (1.0f - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1.0f));
    const float m = l - c / 2.0f;
    float r = 0, g = 0, b = 0;
    if (h < 60) {
        r = c;
        g = x;
    } else if (h < 120) {
        r = x;
        g = c;
    } else if (h < 180) {
        g = c;
        b = x;
    } else if (h < 240) {
        g = x;
        b = c;
    } else if (h < 300) {
        r = x;
        b = c;
    } else {
        r = c;
        b = x;
    }
    auto byte = [m](float v) {
        return static_cast<int>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v + m)) * 255.0f));
    };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(r), byte(g), byte(b));
    return buf;
}

std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    std::string s = buf;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0)
        s.resize(s.size() - 2);
    // -0.04 prints as "-0.0", which the cut above turns into "-0".
    if (s == "-0")
        s = "0";
    return s;
}

std::string svgOpen(int w, int h) {
    const auto W = std::to_string(w), H = std::to_string(h);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + W + "\" height=\"" + H +
           "\" viewBox=\"0 0 " + W + " " + H + "\">\n";
}

} // namespace assetgen
