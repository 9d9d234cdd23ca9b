#pragma once
// The seam between the app and a windowed backend. The SDL backend (src/platform/sdl) defines
// makeWindowedBackend(); the core carries a weak fallback that answers null, so programs built
// without SDL (the tests) still link and the app can say that only --headless is available.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Engine;

class AppBackend {
public:
    virtual ~AppBackend() = default;
    // Opens the window and installs the backend's renderer, audio and physics into the engine.
    // Throws std::runtime_error with a one-line reason when it cannot.
    virtual void attach(Engine& engine) = 0;
    // Moves window and pointer events into engine.input(); false once the player closed the window.
    virtual bool pumpEvents(Engine& engine) = 0;
    // Waits for the next frame (vsync or a frame cap) and answers the frame time in seconds.
    virtual float nextFrame() = 0;
};

std::unique_ptr<AppBackend> makeWindowedBackend();

// --headless --capture: installs a renderer that draws into memory (the SDL backend's software
// surface, which needs no display), and writes the last frame it drew as PNG. Without the SDL
// library both answer false with a one-line reason.
bool installCaptureRenderer(Engine& engine, std::string& error);
bool writeCapturedFrame(Engine& engine, const std::filesystem::path& file, std::string& error);

} // namespace engine
