#pragma once
// Issues a RenderList to one SDL_Renderer. Textures belong to a renderer, so each drawer keeps its
// own; decoded pictures and fonts are shared. Text textures are keyed by everything that changes
// their pixels, so a static label is rasterised once and a changing counter once per value.
#include "platform/render_list.h"
#include "platform/sdl/sdl_pictures.h"
#include "platform/sdl/sdl_text.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::sdl {

class Drawer {
public:
    Drawer(SDL_Renderer* renderer, PictureCache& pictures, TextRasteriser& texts);
    Drawer(const Drawer&) = delete;
    Drawer& operator=(const Drawer&) = delete;
    ~Drawer();

    // Clears, paints the bars outside the viewport and draws every command in order.
    void draw(const RenderList& list);

    // Reads what the renderer's current target holds as 24-bit RGB, rows top to bottom.
    bool readRgb(int width, int height, std::vector<std::uint8_t>& rgb);

    SDL_Renderer* renderer() const { return renderer_; }
    // Gives every texture back; call before the renderer is destroyed.
    void release();
    std::size_t textTexturesBuilt() const { return textBuilds_; }

private:
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        float offsetX = 0, offsetY = 0;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
    };

    SDL_Texture* pictureTexture(const DrawImage& image, int& w, int& h);
    SDL_Texture* white();
    void drawImage(const DrawImage& image);
    void drawText(const DrawText& text);
    void evictOldTexts();

    SDL_Renderer* renderer_;
    PictureCache& pictures_;
    TextRasteriser& texts_;
    std::unordered_map<SDL_Surface*, SDL_Texture*> textures_;
    // The texture each picture asset resolved to, so a frame skips the path look-up; the asset is
    // held so its address is never reused for another while it is listed here.
    struct Resolved {
        TexturePtr keep;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    std::unordered_map<const Texture*, Resolved> resolved_;
    SDL_Texture* white_ = nullptr;
    std::unordered_map<std::string, TextEntry> textCache_;
    std::uint64_t frame_ = 0;
    std::size_t textBuilds_ = 0;
};

// 24-bit RGB rows to a PNG file. False (and SDL's error set) when it cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

} // namespace engine::sdl
