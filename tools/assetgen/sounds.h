#pragma once
#include <filesystem>

namespace assetgen {

// Writes every effect clip and both music loops as "Audio/<name>.wav" under `outDir`.
void writeSounds(const std::filesystem::path& outDir);

} // namespace assetgen
