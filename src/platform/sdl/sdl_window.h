#pragma once
// The game window: 540 x 960 to start, resizable, the portrait view kept with bars, stepped at the
// display's refresh with the frame time measured here (the engine never reads the clock itself).
#include "platform/core/app_backend.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;

// The window backend for the app's loop.
std::unique_ptr<AppBackend> makeWindowedBackend();

// Ends the process once the player closed the window: the sound stops, the engine shuts down (the
// scripts are told, the workers stop, the settings are saved) and the process exits without taking
// the window, the GL stack, textures, decoded pictures and fonts down piece by piece. The system
// takes all of that back at once; the GL driver's own teardown and the libraries' exit handlers
// alone took from a tenth of a second to over one on a busy machine. Exits with 0, or with 1 when
// the settings could not be saved (the log says what was lost).
[[noreturn]] void endWindowRun(Engine& engine);

// A message box for a player who started the game from the desktop and sees no terminal: why it
// does not start. Waits until it is closed; does nothing where no display can show it.
void showStartError(const std::string& text);

// --headless --capture: installs a renderer that draws into memory (the SDL backend's software
// surface, which needs no display), and writes the last frame it drew as PNG. Each answers false
// with a one-line reason when it cannot.
bool installCaptureRenderer(Engine& engine, std::string& error);
bool writeCapturedFrame(Engine& engine, const std::filesystem::path& file, std::string& error);
} // namespace engine

namespace engine::sdl {

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "bugsling";
    std::optional<long> maxFrames; // stop after this many frames (smoke runs)
};

// Opens the window and runs the game until it is closed (or for maxFrames). Answers the exit code;
// when no window can be opened, answers 2 and puts a one-line reason in `error`.
int runWindow(Engine& engine, const WindowOptions& options, std::string& error);

} // namespace engine::sdl
