#pragma once
// What the fuzz programs share: a check that stops the run with a message, a scratch folder for the
// inputs that are read from files, and one headless game engine per process for the targets that need
// one.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace fuzz {

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Prints `what` and aborts, so libFuzzer keeps the input as a crash.
[[noreturn]] void fail(std::string_view what);

#define FUZZ_CHECK(cond, what)                                                                               \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            ::fuzz::fail(std::string("check failed: " #cond ": ") + (what));                                 \
    } while (false)

// A folder of this process under the temporary folder, removed at exit.
const std::filesystem::path& scratchDir();
// Writes `bytes` to `file`, making its folders.
void writeFile(const std::filesystem::path& file, std::string_view bytes);

// Logging goes nowhere: the fuzzed inputs make the code log at every turn.
void quietLog();

// A headless engine as the game runs it (every script of the game registered), over the shipped
// assets with the scratch folder in front of them, settings in memory, and the game server and the
// promotion site on a loopback port where nobody listens. Made on first use, kept for the process.
engine::Engine& gameEngine();
// Makes the scene `name` of the file text `scene` the active one, unless it already is (a script of
// the last input may have loaded another), and runs its first frame.
void enterScene(const std::string& name, std::string_view scene);
// Puts the settings and the game's process-wide state back as they were before an input ran.
void resetGameState();

} // namespace fuzz
