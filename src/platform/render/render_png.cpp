/*
 * Turns packed 8-bit RGB rows into PNG bytes with libpng's simplified API, and stores such a
 * picture on disk. The writer checks the buffer and encodes first, so a picture that is refused
 * leaves the disk untouched. The bytes then go to a temporary name beside the target, which a
 * rename replaces.
 */
#include "platform/render/render_png.h"

#include <png.h>

#include <fstream>
#include <system_error>

namespace engine {

std::vector<std::uint8_t> encodePngRgb(int width, int height, const std::uint8_t* rgb) {
    if (width <= 0 || height <= 0 || !rgb)
        return {};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // Counted in components from row start to row start, with no padding: 4 pixels give 12.
    const png_int_32 stride = width * 3;
    // The first call only measures, the second writes into a buffer of that size.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb, stride, nullptr) || size == 0) {
        png_image_free(&image);
        return {};
    }
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb, stride, nullptr)) {
        png_image_free(&image);
        return {};
    }
    out.resize(size);
    return out;
}

bool writePngRgb(const std::filesystem::path& file, int width, int height,
                 const std::vector<std::uint8_t>& rgb) {
    // Widening first keeps the product out of int arithmetic; extra bytes at the end are ignored.
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height * 3)
        return false;
    const auto png = encodePngRgb(width, height, rgb.data());
    if (png.empty())
        return false;
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f)
            return false;
        f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!f)
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (!ec)
        return true;
    // Passing ec again avoids an exception; the answer stays false either way.
    std::filesystem::remove(tmp, ec);
    return false;
}

} // namespace engine
