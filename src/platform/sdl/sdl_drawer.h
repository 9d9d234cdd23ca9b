#pragma once
// Issues a RenderList to one SDL_Renderer. Textures belong to a renderer, so each drawer keeps its
// own; decoded pictures and fonts are shared. Text textures are keyed by everything that changes
// their pixels, so a static label is rasterised once and a changing counter once per value.
#include "platform/render/render_list.h"
#include "platform/sdl/sdl_pictures.h"
#include "platform/sdl/sdl_text.h"

#include <SDL.h>

#include <cstdint>
#include <deque>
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
    // The same for a window's frames, minding what changed since the last one drawn this way. On a
    // target that keeps its pixels and holds that frame (`keptTarget`), only the part that changes
    // is cleared and drawn again (every command that reaches it, in order, clipped to it), or the
    // whole when that is most of the target; elsewhere the frame is drawn whole. Answers whether
    // anything was drawn.
    bool drawChanged(const RenderList& list, bool keptTarget);
    // The last frame drawChanged drew changed a small part of what it showed before: the next one
    // is worth drawing into a kept target.
    bool changesLittle() const { return lastSmall_; }
    // The frames drawn before are forgotten (a target lost): the next drawChanged draws whole.
    void forgetShown() {
        shownValid_ = false;
        keptHolds_ = false;
    }

    // Reads what the renderer's current target holds as 24-bit RGB, rows top to bottom.
    bool readRgb(int width, int height, std::vector<std::uint8_t>& rgb);

    SDL_Renderer* renderer() const { return renderer_; }
    PictureCache& pictures() { return pictures_; }
    // Whether a picture file can be drawn without decoding it first (held as a texture or decoded);
    // one that is neither starts decoding in the background.
    bool pictureReady(const std::string& file) {
        return fileTextures_.count(file) > 0 || pictures_.ready(file);
    }
    // The picture files held as textures now (those need no decoding ahead).
    std::vector<std::string> pictureFiles() const;
    // Makes textures, a few a frame (up to `bytes`, at least one), of pictures decoded for a scene
    // about to load; draw() does it first, and a frame that draws nothing calls it instead.
    void uploadAhead(std::size_t bytes = kAheadBytesPerFrame);
    // Gives every texture back; call before the renderer is destroyed.
    void release();
    std::size_t textTexturesBuilt() const { return textBuilds_; }
    std::size_t pictureTextureBytes() const { return pictureBytes_; }
    std::size_t textTextureBytes() const { return textBytes_; }
    // Drawn pictures are kept as textures up to this many bytes (a full-screen background is 8 MiB,
    // a scene's frame draws 3 to 11): about the scene on screen, whose pictures are never let go
    // while it draws them, nor, short of twice the budget, while they were drawn in the last second
    // (an animation's pictures take turns). A scene drawn again after it was let go is decoded ahead during
    // its fade, as on its first visit.
    static constexpr std::size_t kPictureBudget = 8u << 20;
    void setPictureBudget(std::size_t bytes) { pictureBudget_ = bytes; }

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
    // A text command of the frame being drawn: its texture (null: nothing to draw) and its fade.
    struct FrameText {
        TextEntry* entry = nullptr;
        Uint8 alpha = 0;
    };
    void drawText(const DrawText& text, const FrameText& prepared);
    TextEntry textEntry(RasterisedText rasterised); // frees the surface
    void prepareTexts(const RenderList& list, bool whole, const SDL_Rect& bars);
    void evictOldTexts();

    SDL_Renderer* renderer_;
    PictureCache& pictures_;
    TextRasteriser& texts_;
    // One texture per picture file (or per run-time picture), dropped least recently drawn first
    // once they hold more than the budget; a dropped one is decoded again when drawn.
    struct PictureTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
        std::uint64_t keepUntil = 0; // made ahead: not dropped for the budget before this frame
        TexturePtr runtime;          // the run-time picture it shows; let go with it
    };
    std::unordered_map<std::string, PictureTexture> fileTextures_;
    std::unordered_map<const Texture*, PictureTexture> runtimeTextures_;
    std::size_t pictureBytes_ = 0;
    std::size_t pictureBudget_ = kPictureBudget;
    // The texture each picture asset resolved to, so a frame skips the path look-up; the asset is
    // held so its address is never reused for another while it is listed here.
    struct Resolved {
        TexturePtr keep;
        PictureTexture* picture = nullptr; // null: the picture cannot be decoded
    };
    std::unordered_map<const Texture*, Resolved> resolved_;
    PictureTexture* uploadFile(const std::string& file); // null when it cannot be drawn
    // Made ahead a frame, at least one picture: a megabyte is about half a millisecond of upload, so
    // the fade-out keeps its pace, and its 20 frames make what a scene draws (3 to 11 MiB).
    static constexpr std::size_t kAheadBytesPerFrame = 1u << 20;
    // Drawn frames that textures made ahead wait for their scene: its fade-out (about 20) and a
    // little more. Pictures the scene lists but does not draw by then go with the budget.
    static constexpr std::uint64_t kAheadKeepFrames = 60;
    // The frames drawn in the last kRecentMs, oldest first, with the time each was drawn.
    static constexpr std::uint64_t kRecentMs = 1000;
    std::deque<std::pair<std::uint64_t, std::uint64_t>> recentFrames_;
    void decodeNewPictures(const RenderList& list);
    void dropPictures();
    SDL_Texture* white_ = nullptr;
    std::unordered_map<std::string, TextEntry> textCache_;
    std::vector<FrameText> frameTexts_; // one per command of the frame being drawn
    // What a target that keeps its pixels shows, with the pixels each command may touch.
    RenderList shown_;
    std::vector<PixelRect> shownBounds_;
    bool shownValid_ = false;
    bool keptHolds_ = false; // the kept target holds shown_
    bool lastSmall_ = false;
    bool drawList(const RenderList& list, bool remember, bool keptTarget);
    std::vector<PixelRect> boundsOf(const RenderList& list, bool whole, const SDL_Rect& bars) const;
    std::uint64_t frame_ = 0;
    std::size_t textBuilds_ = 0;
    std::size_t textBytes_ = 0;
};

// 24-bit RGB rows to a PNG file. False (and SDL's error set) when it cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

} // namespace engine::sdl
