#pragma once
#include <string>

namespace assetgen {

// Capital letters, digits and a few signs as strokes on a 4 x 6 grid. SVG text needs fonts the
// sprite renderer does not load, so advert titles are drawn as paths.
struct Lettering {
    float x = 0, y = 0; // centre of the line's top edge
    float unit = 10;    // grid unit in pixels: letters are 6 units high
    float weight = 3;   // stroke width in pixels
    std::string colour = "#ffffff";
    std::string outline = "#000000";
    float outlineWidth = 0; // extra width of the outline stroke drawn underneath
};

float letteringWidth(const std::string& text, float unit);
std::string lettering(const std::string& text, const Lettering& style);

} // namespace assetgen
