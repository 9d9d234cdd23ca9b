#pragma once
// Command line of the bugsling app.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    std::string scene;
    std::optional<long long> frames;
    float dt = 1.0f / 60.0f;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::string> lang;
    std::optional<unsigned long long> seed;
    std::vector<std::filesystem::path> assets; // --assets DIR, in order: the first that has a file wins
    std::vector<std::pair<std::string, std::string>> settings; // --set KEY=VALUE, in order
    std::optional<std::filesystem::path> capture;              // --capture FILE.png (headless)
    std::optional<std::filesystem::path> input; // --input FILE of timed pointer events (headless)
    std::optional<std::string> clock; // --clock yyyyMMddHHmmss: the device clock starts there (headless)
    bool syncWorkers = false; // --sync-workers: worker jobs run at once on the frame thread (headless)
};

// Throws std::invalid_argument with a one-line reason for a bad command line.
Options parseOptions(const std::vector<std::string>& args);
const char* usage();

} // namespace app
