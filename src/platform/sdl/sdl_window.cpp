#include "platform/sdl/sdl_window.h"

#include "platform/core/app_backend.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/ui/ui_events.h"

#include <SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

namespace engine::sdl {
namespace {

constexpr float kPortraitAspect = 9.0f / 16.0f;

// A GL driver makes its drawing code for each kind of draw the first time one is drawn: in a
// software driver tens of milliseconds, which would all land in the first scene's first frame. The
// kinds the game draws (a blended, tinted picture, upright and turned; a plain and a blended
// rectangle) are drawn once as the window opens, into the back buffer, and never shown: the first
// frame clears it.
void prepareDrawing(SDL_Renderer* renderer) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return;
    SDL_FillRect(s, nullptr, 0x80ffffffu);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (!t)
        return;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, 200, 200, 200);
    SDL_SetTextureAlphaMod(t, 200);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_FRect box{0, 0, 16, 16};
    SDL_RenderFillRectF(renderer, &box);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 128);
    SDL_RenderFillRectF(renderer, &box);
    SDL_RenderCopyF(renderer, t, nullptr, &box);
    SDL_RenderCopyExF(renderer, t, nullptr, &box, 15.0, nullptr, SDL_FLIP_HORIZONTAL);
    SDL_RenderFlush(renderer);
    SDL_DestroyTexture(t);
}

class WindowBackend : public AppBackend {
public:
    explicit WindowBackend(WindowOptions options) : options_(std::move(options)) {}
    ~WindowBackend() override { close(); }

    void attach(Engine& engine) override {
        engine_ = &engine;
#ifdef __GLIBC__
        // Pictures and their textures are megabytes each and come and go with the scenes: give each
        // such block back to the system when it is freed, instead of letting the heap keep them.
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
        // Without a display SDL would fall back to its off-screen driver and "open" a window nobody
        // sees; say so at once instead (a driver named in SDL_VIDEODRIVER is taken as asked).
        const bool driverAsked = std::getenv("SDL_VIDEODRIVER") != nullptr;
        if (!driverAsked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            throw std::runtime_error("no display to open a window on; run with --headless");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw std::runtime_error(std::string("cannot open a window (") + SDL_GetError() +
                                     "); run with --headless");
        videoUp_ = true;
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (!driverAsked && (driver == "offscreen" || driver == "dummy"))
            throw std::runtime_error("no display to open a window on; run with --headless");
        // A first scene told of already has its pictures decoded while the window opens; the
        // renderer's finishPrepare() waits for them and makes them textures.
        if (auto pictures = engine.scenes().preparedPictures())
            SharedMedia::instance().pictures.prepare(std::move(pictures));
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        win_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options_.width, options_.height, SDL_WINDOW_RESIZABLE);
        if (!win_)
            throw std::runtime_error(std::string("cannot open a window (") + SDL_GetError() +
                                     "); run with --headless");
        SDL_SetWindowMinimumSize(win_, 180, 320);
        ren_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        vsync_ = ren_ != nullptr;
        if (!ren_)
            ren_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_SOFTWARE);
        if (!ren_)
            throw std::runtime_error(std::string("cannot draw into the window (") + SDL_GetError() + ")");
        prepareDrawing(ren_);
        fitScreen();
        engine.setRenderer(std::make_unique<SdlRenderer>(ren_));
        auto audio = std::make_unique<MixerAudio>();
        if (audio->ok())
            engine.setAudio(std::move(audio));
        SDL_StartTextInput();
        SDL_DisplayMode mode{};
        int refresh = 60;
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(win_), &mode) == 0 && mode.refresh_rate > 0)
            refresh = mode.refresh_rate;
        freq_ = SDL_GetPerformanceFrequency();
        period_ = freq_ / static_cast<Uint64>(refresh);
        last_ = SDL_GetPerformanceCounter();
    }

    bool pumpEvents(Engine& engine) override {
        SDL_Event ev;
        bool running = true;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                if (auto* r = dynamic_cast<SdlRenderer*>(&engine_->renderer()))
                    r->invalidateAll();
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    fitScreen();
                    redraw();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                    redraw();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    setPaused(true);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    setPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    minimised_ = false;
                    setPaused(false);
                    redraw();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    setPaused(false);
                    break;
                default:
                    break;
                }
                break;
            // Touches come as finger events below; SDL's mouse copies of them are left out, so a tap
            // is one press and not two.
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                    engine.input().pointerDown(toScreen(ev.button.x, ev.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                    engine.input().pointerUp(toScreen(ev.button.x, ev.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID)
                    engine.input().pointerMove(toScreen(ev.motion.x, ev.motion.y));
                break;
            // The game has one pointer: the first finger down is it until it lifts; others are ignored.
            case SDL_FINGERDOWN:
                if (!finger_) {
                    finger_ = ev.tfinger.fingerId;
                    engine.input().pointerDown(fingerToScreen(ev.tfinger.x, ev.tfinger.y));
                }
                break;
            case SDL_FINGERMOTION:
                if (finger_ && *finger_ == ev.tfinger.fingerId)
                    engine.input().pointerMove(fingerToScreen(ev.tfinger.x, ev.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (finger_ && *finger_ == ev.tfinger.fingerId) {
                    finger_.reset();
                    engine.input().pointerUp(fingerToScreen(ev.tfinger.x, ev.tfinger.y));
                }
                break;
            case SDL_TEXTINPUT:
                ui::typeText(engine, ev.text.text);
                break;
            case SDL_KEYDOWN:
                if (ev.key.keysym.sym == SDLK_BACKSPACE)
                    ui::typeKey(engine, ui::EditKey::Backspace);
                else if (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER)
                    ui::typeKey(engine, ui::EditKey::Submit);
                break;
            default:
                break;
            }
        }
        return running;
    }

    float nextFrame() override {
        if (minimised_) {
            // Nothing to show and the game is paused: wait for the window to come back, and let no
            // game time pass meanwhile.
            SDL_WaitEventTimeout(nullptr, 100);
            last_ = SDL_GetPerformanceCounter();
            return 0.0f;
        }
        auto* drawn = dynamic_cast<SdlRenderer*>(&engine_->renderer());
        if (!vsync_ || (drawn && !drawn->lastFrameDrawn())) {
            // No vsync, or nothing presented (the screen did not change): pace to the display's
            // refresh ourselves.
            const Uint64 spent = SDL_GetPerformanceCounter() - last_;
            if (spent < period_)
                SDL_Delay(static_cast<Uint32>((period_ - spent) * 1000 / freq_));
        }
#ifdef __GLIBC__
        // Pictures, texts and scene nodes freed leave whole free pages inside the heaps (the frame
        // thread's and each worker's), which the heaps keep unless told: give them back about once a
        // second, on a worker so that no frame waits for it.
        if (++framesSinceTrim_ >= kTrimFrames) {
            framesSinceTrim_ = 0;
            engine_->workers().run([] { malloc_trim(0); });
        }
#endif
        const Uint64 now = SDL_GetPerformanceCounter();
        // A stalled frame (the window dragged, a breakpoint) counts as a tenth of a second at most.
        const float dt = std::min(0.1f, static_cast<float>(now - last_) / static_cast<float>(freq_));
        last_ = now;
        return dt;
    }

private:
    // What the window shows was lost or damaged: the next frame draws in full.
    void redraw() {
        if (auto* r = dynamic_cast<SdlRenderer*>(&engine_->renderer()))
            r->invalidate();
    }

    void setPaused(bool p) {
        if (p == paused_)
            return;
        paused_ = p;
        engine_->setApplicationPaused(p);
        // A game in the background keeps quiet, as on a phone.
        if (auto* mixer = dynamic_cast<MixerAudio*>(&engine_->audio()))
            mixer->pauseAll(p);
    }

    void fitScreen() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(ren_, &w, &h);
        const PixelRect vp = SdlRenderer::letterbox(w, h, kPortraitAspect);
        engine_->device().setScreenSize(std::max(1, static_cast<int>(vp.w)),
                                        std::max(1, static_cast<int>(vp.h)));
    }

    // Window coordinates to the engine's screen pixels: inside the view, origin bottom-left.
    glm::vec2 toScreen(int x, int y) const {
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(win_, &ww, &wh);
        SDL_GetRendererOutputSize(ren_, &ow, &oh);
        const float sx = static_cast<float>(ow) / std::max(1, ww),
                    sy = static_cast<float>(oh) / std::max(1, wh);
        const PixelRect vp = SdlRenderer::letterbox(ow, oh, kPortraitAspect);
        return {x * sx - vp.x, vp.h - (y * sy - vp.y)};
    }

    // Finger positions are fractions of the window.
    glm::vec2 fingerToScreen(float fx, float fy) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(win_, &ww, &wh);
        return toScreen(static_cast<int>(std::lround(fx * ww)), static_cast<int>(std::lround(fy * wh)));
    }

    void close() {
        if (engine_ && ren_) {
            // Textures and mixer chunks go before the renderer and the audio device they belong to.
            engine_->setRenderer(nullptr);
            engine_->setAudio(nullptr);
        }
        if (videoUp_)
            SDL_StopTextInput();
        if (ren_)
            SDL_DestroyRenderer(ren_);
        if (win_)
            SDL_DestroyWindow(win_);
        if (videoUp_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        ren_ = nullptr;
        win_ = nullptr;
        videoUp_ = false;
    }

    WindowOptions options_;
    Engine* engine_ = nullptr;
    SDL_Window* win_ = nullptr;
    std::optional<SDL_FingerID> finger_;
    SDL_Renderer* ren_ = nullptr;
    bool videoUp_ = false, vsync_ = false, paused_ = false, minimised_ = false;
    Uint64 freq_ = 1, period_ = 0, last_ = 0;
    static constexpr int kTrimFrames = 60;
    int framesSinceTrim_ = 0;
};

} // namespace

int runWindow(Engine& engine, const WindowOptions& options, std::string& error) {
    WindowBackend backend(options);
    try {
        backend.attach(engine);
    } catch (const std::exception& e) {
        error = e.what();
        return 2;
    }
    long frames = 0;
    while (backend.pumpEvents(engine)) {
        engine.step(backend.nextFrame());
        if (options.maxFrames && ++frames >= *options.maxFrames)
            break;
    }
    return 0;
}

} // namespace engine::sdl

namespace engine {

std::unique_ptr<AppBackend> makeWindowedBackend() {
    return std::make_unique<sdl::WindowBackend>(sdl::WindowOptions{});
}

void endWindowRun(Engine& engine) {
    // Silent at once; the device itself closes with the process.
    if (auto* mixer = dynamic_cast<sdl::MixerAudio*>(&engine.audio()))
        mixer->pauseAll(true);
    const bool saved = engine.shutdown();
    // The log is written through line by line; what the standard streams hold is not.
    std::fflush(nullptr);
    std::_Exit(saved ? 0 : 1);
}

void showStartError(const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "bugsling", text.c_str(), nullptr);
}

bool installCaptureRenderer(Engine& engine, std::string& error) {
    auto renderer = std::make_unique<sdl::SurfaceRenderer>(engine.screenWidth(), engine.screenHeight());
    if (!renderer->ok()) {
        error = std::string("cannot make a drawing surface (") + SDL_GetError() + ")";
        return false;
    }
    engine.setRenderer(std::move(renderer));
    return true;
}

bool writeCapturedFrame(Engine& engine, const std::filesystem::path& file, std::string& error) {
    auto* r = dynamic_cast<sdl::SurfaceRenderer*>(&engine.renderer());
    if (!r) {
        error = "no frame was drawn to capture";
        return false;
    }
    if (!r->saveLastFrame(file)) {
        error = "cannot write the capture \"" + file.string() + "\"";
        return false;
    }
    return true;
}

} // namespace engine
