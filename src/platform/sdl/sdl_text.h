#pragma once
// Lays out and rasterises UI texts with SDL_ttf: colour runs, glyph fallback across fonts, word
// wrap inside the box (character wrap for text without spaces), alignment and best fit.
#include "platform/render/render_list.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

namespace engine::sdl {

struct RasterisedText {
    SDL_Surface* surface = nullptr;   // owned by the caller; null for an empty text
    float offsetX = 0, offsetY = 0;   // surface's top-left relative to the box's top-left
    int pixelSize = 0;                // the size used (after best fit)
};

class TextRasteriser {
public:
    TextRasteriser();
    TextRasteriser(const TextRasteriser&) = delete;
    TextRasteriser& operator=(const TextRasteriser&) = delete;
    ~TextRasteriser();

    RasterisedText render(const DrawText& text);
    std::size_t renderCount() const { return renders_; }

private:
    TTF_Font* font(const std::string& file, int size);
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::size_t renders_ = 0;
};

} // namespace engine::sdl
