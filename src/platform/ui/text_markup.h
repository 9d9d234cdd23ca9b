#pragma once
// Colour mark-up of UI texts: "<color='red'>Hot</color> cold". Parsing lives in the core so that
// layout, best fit and tests see the same runs the SDL backend rasterises.
#include "platform/core/math_types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextRun {
    std::string text;
    Color color;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Colour names and "#RRGGBB" / "#RRGGBBAA" (also without quotes, or in double quotes).
std::optional<Color> parseMarkupColor(std::string_view value);

// Splits a text into runs of one colour. Tags nest; a tag that does not parse, and a closing tag
// without its opening one, stay in the text as typed, so a stray '<' never eats the message.
// Adjacent runs of the same colour are merged; empty runs are dropped.
std::vector<TextRun> parseColorMarkup(std::string_view text, Color baseColor);

// The visible characters only (what best fit and layout measure).
std::string stripColorMarkup(std::string_view text);

} // namespace engine
