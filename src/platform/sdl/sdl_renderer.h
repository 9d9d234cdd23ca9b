#pragma once
// Renderer backends on SDL: one drawing into a window (letterboxed to the portrait aspect) and one
// drawing into a software surface that needs no video driver (the app's --headless --capture).
#include "platform/core/backends.h"
#include "platform/render/render_list.h"
#include "platform/sdl/sdl_drawer.h"

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace engine::sdl {

// Decoded pictures and fonts shared by every renderer of the process.
struct SharedMedia {
    PictureCache pictures;
    TextRasteriser texts;
    static SharedMedia& instance();
};

// Installs SDL_image as the decoder of downloaded pictures (see render_list.h).
void installImageDecoder();

// Draws the main camera into whatever SDL_Renderer it is given.
class SdlRenderer : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;

    void draw(Engine& engine) override;
    bool renderToRgb(Engine& engine, const Camera& camera, int width, int height,
                     std::vector<std::uint8_t>& rgb) override;
    void prepare(std::function<std::vector<std::filesystem::path>()> pictures) override;
    void finishPrepare() override;

    // The portrait view inside the output: the camera's aspect, centred, bars outside.
    static PixelRect letterbox(int outW, int outH, float aspect);
    PixelRect lastViewport() const { return lastViewport_; }
    Drawer& drawer() { return drawer_; }
    const RenderList& lastList() const { return frameList_.list(); }
    // Presented after each draw (windows); off-screen surfaces keep the frame instead.
    bool present = true;
    // A frame that would draw exactly what the target shows is not drawn again (nor presented), and
    // while nothing in the world changed its list is not even built again. The window says when what
    // it shows was lost (the next frame shows it again, from the kept frame where there is one), and
    // when its textures were (the next frame is built and drawn whole).
    void invalidate() { shown_ = false; }
    void invalidateAll() {
        shown_ = false;
        frameList_.invalidate();
        drawer_.forgetShown();
    }
    // How many frames walked the nodes to build their list.
    std::size_t listsBuilt() const { return frameList_.builds(); }
    bool lastFrameDrawn() const { return lastDrawn_; }
    std::size_t framesDrawn() const { return framesDrawn_; }

protected:
    SDL_Renderer* renderer_;
    Drawer drawer_;
    RenderListBuilder builder_; // for off-screen pictures
    FrameRenderList frameList_;
    bool shown_ = false; // the target holds frameList_'s list as drawn
    // The window's frame as drawn, kept between frames (null where it is drawn whole each time).
    SDL_Texture* keptTarget(int w, int h);
    SDL_Texture* kept_ = nullptr;
    int keptW_ = 0, keptH_ = 0;
    bool lastDrawn_ = false;
    std::size_t framesDrawn_ = 0;
    PixelRect lastViewport_;
};

// A software surface of a fixed size; keeps the last frame for --capture.
class SurfaceRenderer : public SdlRenderer {
public:
    SurfaceRenderer(int width, int height);
    ~SurfaceRenderer() override;
    bool ok() const { return renderer_ != nullptr; }
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }
    // The last frame drawn, as 24-bit RGB, written to a PNG file.
    bool saveLastFrame(const std::filesystem::path& file);

private:
    SurfaceRenderer(SDL_Surface* surface);
    SDL_Surface* surface_;
};

} // namespace engine::sdl
