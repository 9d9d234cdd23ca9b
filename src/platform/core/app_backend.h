#pragma once
// The seam between the app and a windowed backend: the SDL backend (src/platform/sdl) implements it
// and makes one (makeWindowedBackend in sdl/sdl_window.h).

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

} // namespace engine
