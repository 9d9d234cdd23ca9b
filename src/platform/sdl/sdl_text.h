#pragma once
// Lays out and rasterises UI texts with SDL_ttf: colour runs, glyph fallback across fonts, line
// breaks inside the box where ICU's line-break iterator for the text's language allows them,
// alignment and best fit. Text is decoded from UTF-8 by ICU: a byte that is no character becomes
// U+FFFD and takes nothing after it along.
#include "platform/core/tasks.h"
#include "platform/render/render_list.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <unicode/brkiter.h>

namespace engine::sdl {

struct RasterisedText {
    SDL_Surface* surface = nullptr; // owned by the caller; null for an empty text
    float offsetX = 0, offsetY = 0; // surface's top-left relative to the box's top-left
    int pixelSize = 0;              // the size used (after best fit)
};

// A text as it is laid out: its lines, each a stretch of the visible text (the mark-up taken out),
// in code points from its start.
struct TextLine {
    std::string text; // UTF-8 as drawn
    std::size_t begin = 0, end = 0;
    int width = 0;       // pixels, without the spaces a break leaves at its end
    bool forced = false; // broken where the line-break iterator allows no break: a word wider than the box
};
struct TextLayout {
    int pixelSize = 0; // the size used (after best fit)
    int lineHeight = 0;
    std::vector<TextLine> lines;
};

class TextRasteriser {
public:
    TextRasteriser();
    TextRasteriser(const TextRasteriser&) = delete;
    TextRasteriser& operator=(const TextRasteriser&) = delete;
    ~TextRasteriser();

    RasterisedText render(const DrawText& text);
    // Each text as render() gives it, in the order given. Many texts are rasterised side by side,
    // by this rasteriser and by a few helpers on threads of their own, each with its own faces;
    // give them grouped by font and size, as neighbours mostly go to the same face.
    std::vector<RasterisedText> renderAll(const std::vector<const DrawText*>& texts);
    // The lines render() draws, without drawing them.
    TextLayout layout(const DrawText& text);
    std::size_t renderCount() const; // helpers' renders included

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

    struct Glyph;
    struct Breakers {
        std::unique_ptr<icu::BreakIterator> line;   // where a line may break
        std::unique_ptr<icu::BreakIterator> strict; // where a word too wide for the box may (Japanese)
        std::unique_ptr<icu::BreakIterator> chars;  // between characters, as a last resort
    };
    Breakers& breakers(const std::string& language);
    // The text's characters with their fonts, colours and the breaks allowed before each.
    std::vector<Glyph> shape(const DrawText& text, std::vector<Face*>& fonts);
    // The lines at the text's size; `ranges` gets each line's glyphs.
    TextLayout lay(const DrawText& text, std::vector<Glyph>& glyphs, const std::vector<Face*>& fonts,
                   std::vector<std::pair<std::size_t, std::size_t>>& ranges);
    // The lines at the size best fit picks (the text's own size without best fit).
    TextLayout fit(const DrawText& text, std::vector<Glyph>& glyphs, const std::vector<Face*>& fonts,
                   std::vector<std::pair<std::size_t, std::size_t>>& ranges);

    std::map<std::string, Face> fonts_;
    std::map<std::string, Breakers> breakers_;
    // Glyph advances and line skips by font, size and character; forgotten all at once when full
    // (a few thousand characters at a dozen sizes fit).
    static constexpr std::size_t kAdvancesKept = 1u << 16;
    std::unordered_map<std::uint64_t, int> advances_;
    std::size_t renders_ = 0;
    // For renderAll(), made when first needed; the threads stop before the helpers go.
    struct Helper;
    std::vector<std::unique_ptr<Helper>> helpers_;
    std::unique_ptr<WorkerPool> helperThreads_;
    std::set<std::string> opened_; // font files the helpers were told to open
    void openAhead(const std::vector<const DrawText*>& texts);
};

} // namespace engine::sdl
