#pragma once
#include <filesystem>

namespace assetgen {

// The house adverts: full-screen portrait pictures, banner strips and ads.json listing them.
void writeAds(const std::filesystem::path& dir);

} // namespace assetgen
