#pragma once
// Engines made by the tests read the scenes, templates and pictures made for tests (tests/fixtures/
// assets) before the game's own assets, so the shipped folders hold only what the game ships.
#include "platform/core/engine.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The signature and IHDR chunk of a PNG: enough for the core, which reads no further.
inline std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            s += static_cast<char>((v >> shift) & 0xff);
    s += std::string("\x08\x06\0\0\0", 5);
    return s;
}

inline std::filesystem::path testFixturesDir() {
    return std::filesystem::path(BUGSLING_SOURCE_DIR) / "tests" / "fixtures" / "assets";
}

inline std::vector<std::filesystem::path> testAssetRoots() {
    return {testFixturesDir(), BUGSLING_ASSETS_DIR, BUGSLING_GENERATED_DIR};
}

inline engine::EngineConfig testEngineConfig() {
    engine::EngineConfig c;
    c.assetRoots = testAssetRoots();
    return c;
}

// The same with a folder of the test's own in front: its files win over every other root.
inline engine::EngineConfig testEngineConfig(const std::filesystem::path& first) {
    engine::EngineConfig c = testEngineConfig();
    c.assetRoots.insert(c.assetRoots.begin(), first);
    return c;
}

} // namespace testsupport
