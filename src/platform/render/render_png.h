#pragma once
// PNG encoding of captured frames (24-bit RGB rows, top to bottom), compressed by libpng.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

// The PNG file's bytes; empty when the size is not positive or libpng refuses the picture.
std::vector<std::uint8_t> encodePngRgb(int width, int height, const std::uint8_t* rgb);
// Writes the file whole (to a temporary name, then renamed over the old one); false on failure.
bool writePngRgb(const std::filesystem::path& file, int width, int height,
                 const std::vector<std::uint8_t>& rgb);

} // namespace engine
