#include "platform/sdl/sdl_renderer.h"

#include "platform/sdl/ads_overlay.h"

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_png.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine::sdl {

SharedMedia& SharedMedia::instance() {
    static SharedMedia media;
    return media;
}

namespace {

TexturePtr decodeWithSdl(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    if (bytes.empty())
        return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s)
        return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba)
        return nullptr;
    auto t = std::make_shared<Texture>();
    t->path = name;
    t->width = rgba->w;
    t->height = rgba->h;
    t->rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(t->rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const Uint8*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return t;
}

} // namespace

void installImageDecoder() {
    setImageDecoder(&decodeWithSdl);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : renderer_(renderer),
      drawer_(renderer, SharedMedia::instance().pictures, SharedMedia::instance().texts) {
    installImageDecoder();
}

SdlRenderer::~SdlRenderer() {
    if (kept_)
        SDL_DestroyTexture(kept_);
}

SDL_Texture* SdlRenderer::keptTarget(int w, int h) {
    if (!present || !renderer_)
        return nullptr;
    if (kept_ && keptW_ == w && keptH_ == h)
        return kept_;
    if (kept_)
        SDL_DestroyTexture(kept_);
    kept_ = nullptr;
    drawer_.forgetShown();
    SDL_RendererInfo info{};
    // Only where a clipped frame draws the very pixels of a whole one: on the GPU a clip cuts
    // fragments away and changes none, while the software renderer's clipped scaled blits may
    // sample their pictures a little differently.
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED) ||
        !(info.flags & SDL_RENDERER_TARGETTEXTURE))
        return nullptr;
    kept_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (kept_) {
        SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(kept_, SDL_ScaleModeNearest); // shown at its own size
        keptW_ = w;
        keptH_ = h;
    }
    return kept_;
}

void SdlRenderer::prepare(std::function<std::vector<std::filesystem::path>()> pictures) {
    // Pictures still held as textures are drawn from them: decoding them again would only hold a
    // second copy of their pixels until it is dropped unclaimed.
    std::vector<std::string> held = drawer_.pictureFiles();
    std::sort(held.begin(), held.end());
    drawer_.pictures().prepare(std::move(pictures), std::move(held));
}

void SdlRenderer::finishPrepare() {
    drawer_.pictures().waitIdle(); // the listing, then each decode it started
    drawer_.uploadAhead(std::numeric_limits<std::size_t>::max());
}

PixelRect SdlRenderer::letterbox(int outW, int outH, float aspect) {
    if (outW <= 0 || outH <= 0 || aspect <= 0)
        return {0, 0, static_cast<float>(outW), static_cast<float>(outH)};
    float w = static_cast<float>(outW), h = static_cast<float>(outH);
    if (w / h > aspect) {
        const float vw = std::round(h * aspect);
        return {std::floor((w - vw) / 2), 0, vw, h};
    }
    const float vh = std::round(w / aspect);
    return {0, std::floor((h - vh) / 2), w, vh};
}

void SdlRenderer::draw(Engine& engine) {
    if (!renderer_)
        return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const Camera* cam = engine.mainCamera();
    lastDrawn_ = false;
    if (!cam) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (present)
            SDL_RenderPresent(renderer_);
        shown_ = false;
        lastDrawn_ = true;
        return;
    }
    // The engine's screen is the letterboxed view; the window's extra room becomes bars.
    const float aspect = static_cast<float>(engine.screenWidth()) / std::max(1, engine.screenHeight());
    lastViewport_ = letterbox(w, h, aspect);
    // A window does not wait for a full-screen advert's picture; a capture draws it whole.
    AdPictureReady advertReady;
    if (present)
        advertReady = [this](const std::string& file) { return drawer_.pictureReady(file); };
    const bool changed =
        frameList_.update(engine, *cam, w, h, lastViewport_,
                          [&advertReady](Engine& e, RenderList& l) { appendAdOverlay(e, l, advertReady); });
    if (shown_ && !changed) {
        // Nothing to draw, but pictures of a scene about to load may still be made ready.
        drawer_.uploadAhead();
        return;
    }
    // While little moves from frame to frame, a window draws into a picture of its own that keeps
    // its pixels, so that only the part that moved is drawn again, then shows the picture whole;
    // while most of the screen changes (a fade) it draws straight to the window, saving the copy.
    SDL_Texture* kept = present && drawer_.changesLittle() ? keptTarget(w, h) : nullptr;
    if (kept && SDL_SetRenderTarget(renderer_, kept) == 0) {
        drawer_.drawChanged(frameList_.list(), true);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, kept, nullptr, nullptr);
    } else if (present) {
        drawer_.drawChanged(frameList_.list(), false);
    } else {
        drawer_.draw(frameList_.list());
    }
    if (present)
        SDL_RenderPresent(renderer_);
    shown_ = true;
    lastDrawn_ = true;
    ++framesDrawn_;
}

bool SdlRenderer::renderToRgb(Engine& engine, const Camera& camera, int width, int height,
                              std::vector<std::uint8_t>& rgb) {
    if (!renderer_ || width <= 0 || height <= 0)
        return false;
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target)
        return false;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    bool ok = SDL_SetRenderTarget(renderer_, target) == 0;
    if (ok) {
        RenderList list;
        builder_.build(engine, camera, width, height,
                       {0, 0, static_cast<float>(width), static_cast<float>(height)}, list);
        drawer_.draw(list);
        ok = drawer_.readRgb(width, height, rgb);
    }
    SDL_SetRenderTarget(renderer_, previous);
    SDL_DestroyTexture(target);
    // Drawing into another target may leave the window's back buffer as it pleases.
    shown_ = false;
    return ok;
}

SurfaceRenderer::SurfaceRenderer(int width, int height)
    : SurfaceRenderer(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)) {}

SurfaceRenderer::SurfaceRenderer(SDL_Surface* surface)
    : SdlRenderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr), surface_(surface) {
    present = false;
}

SurfaceRenderer::~SurfaceRenderer() {
    // The drawer's textures must go before their renderer.
    drawer_.release();
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (surface_)
        SDL_FreeSurface(surface_);
}

bool SurfaceRenderer::saveLastFrame(const std::filesystem::path& file) {
    std::vector<std::uint8_t> rgb;
    if (!renderer_ || !drawer_.readRgb(surface_->w, surface_->h, rgb))
        return false;
    return writePngRgb(file, surface_->w, surface_->h, rgb);
}

} // namespace engine::sdl
