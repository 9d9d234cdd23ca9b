// Captures and share pictures: what is written reads back pixel for pixel, compressed.
#include "platform/render/render_png.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <iterator>

namespace {

// Decodes a PNG with libpng to tightly packed RGB. On failure it returns an empty vector and
// leaves w and h as they were, which is why callers start them at 0.
std::vector<std::uint8_t> decodeRgb(const std::vector<std::uint8_t>& png, int& w, int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return {};
    // The format must be set before the buffer is sized, because PNG_IMAGE_SIZE works from it:
    // three bytes a pixel here.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return {};
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return rgb;
}

TEST(RenderPng, ReadsBackPixelForPixelAndCompressesAFlatPicture) {
    const int w = 64, h = 48;
    std::vector<std::uint8_t> rgb(static_cast<size_t>(w) * h * 3, 200);
    // Row 10 gets a red ramp from 0 to 252, so pixels that come back shifted or with swapped
    // channels do not match.
    for (int x = 0; x < w; ++x)
        rgb[(static_cast<size_t>(10) * w + x) * 3] = static_cast<std::uint8_t>(x * 4);
    const auto png = engine::encodePngRgb(w, h, rgb.data());
    ASSERT_FALSE(png.empty());
    EXPECT_LT(png.size(), rgb.size() / 4) << "a mostly flat frame is stored compressed";
    int gw = 0, gh = 0;
    EXPECT_EQ(decodeRgb(png, gw, gh), rgb);
    EXPECT_EQ(gw, w);
    EXPECT_EQ(gh, h);
}

TEST(RenderPng, RefusesAnEmptyOrShortPictureAndWritesNothing) {
    EXPECT_TRUE(engine::encodePngRgb(0, 5, nullptr).empty());
    testsupport::TempDir dir{"bugsling-png"};
    const auto file = dir.path() / "shot.png";
    // A 4 by 4 picture needs 48 bytes, so 10 are too few. The call must answer false before it
    // creates the file.
    EXPECT_FALSE(engine::writePngRgb(file, 4, 4, std::vector<std::uint8_t>(10)));
    EXPECT_FALSE(std::filesystem::exists(file));
    // Exactly 2 * 2 * 3 = 12 bytes are enough, and the same path that was refused above can now be
    // written.
    EXPECT_TRUE(engine::writePngRgb(file, 2, 2, std::vector<std::uint8_t>(12, 7)));
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    int gw = 0, gh = 0;
    EXPECT_EQ(decodeRgb(bytes, gw, gh), std::vector<std::uint8_t>(12, 7));
}

} // namespace
