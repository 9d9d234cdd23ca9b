#pragma once
// Helpers shared by the picture generators: a seeded random source that gives the same numbers on
// every compiler (std distributions do not), colours and compact number formatting for SVG text.
#include <cstdint>
#include <string>

namespace assetgen {

class Rng {
public:
    explicit Rng(const std::string& seed);
    std::uint32_t next();
    float uniform(float lo, float hi);
    int range(int lo, int hiExclusive);
    bool chance(float p) { return uniform(0.0f, 1.0f) < p; }

private:
    std::uint64_t s_;
};

// "#rrggbb" of a colour in hue (degrees), saturation and lightness (0..1).
std::string hsl(float h, float s, float l);
// Number with at most one decimal, as SVG coordinates are written here.
std::string num(float v);

// Opening tag of a 256-pixel-square (or any size) picture with a transparent background.
std::string svgOpen(int w, int h);

} // namespace assetgen
