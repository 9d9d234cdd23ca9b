#pragma once
// The game window: 540 x 960 to start, resizable, the portrait view kept with bars, stepped at the
// display's refresh with the frame time measured here (the engine never reads the clock itself).
#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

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
