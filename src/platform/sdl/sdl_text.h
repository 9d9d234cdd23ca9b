#pragma once
// Lays out and rasterises UI texts with SDL_ttf: colour runs, glyph fallback across fonts, word
// wrap inside the box (character wrap for text without spaces), alignment and best fit.
#include "platform/render/render_list.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <cstdint>
#include <string>
#include <unordered_map>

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
    struct Face {
        TTF_Font* font = nullptr;
        int size = 0;         // the size it is set to now
        std::uint64_t id = 0; // of the file, for the advances
        std::string file;
    };
    Face* face(const std::string& file); // null when the file cannot be opened
    TTF_Font* sized(Face& face, int size);
    int advance(Face& face, int size, char32_t code);
    int lineSkip(Face& face, int size);

    std::map<std::string, Face> fonts_;
    // Glyph advances and line skips by font, size and character; forgotten all at once when full
    // (a few thousand characters at a dozen sizes fit).
    static constexpr std::size_t kAdvancesKept = 1u << 16;
    std::unordered_map<std::uint64_t, int> advances_;
    std::size_t renders_ = 0;
};

} // namespace engine::sdl
