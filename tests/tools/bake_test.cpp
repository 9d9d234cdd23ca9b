// The picture baker: every SVG becomes a PNG of the size the game draws it at, gradients drawn as
// gradients, and a second build redoes only what changed.
#include "support/app_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the baker as a program of its own and returns its result: 0 when all went well, 1 when a
// picture could not be sized.
int bake(const fs::path& from, const fs::path& to) {
    return testsupport::runProgram({BUGSLING_BAKE, "--from", from.string(), "--to", to.string()});
}

// Makes the missing folders first. The stream is a temporary, so the file is closed, and complete,
// by the end of the statement.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    // Rows lie one after another with four bytes to a pixel: in a picture 4 wide, (1, 1) starts at
    // (1 * 4 + 1) * 4 = 20. Nothing checks the range, so x and y must lie inside the picture.
    std::array<int, 4> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// Reads with libpng's simplified interface, which converts whatever the file holds to the format
// asked for. That format must be set between begin and finish, and before PNG_IMAGE_SIZE, which
// works out the buffer from it.
std::optional<Picture> readPng(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Picture p;
    p.w = static_cast<int>(image.width);
    p.h = static_cast<int>(image.height);
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr))
        return std::nullopt;
    return p;
}

// The root tag is left open on purpose: each test adds its attributes, the closing bracket and the
// content.
const std::string kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" )";

} // namespace

TEST(Bake, PicturesTakeTheSizeOfTheirRootElementElseOfTheirViewBox) {
    testsupport::TempDir from{"bugsling-bake-from"}, to{"bugsling-bake-to"};
    struct Case {
        const char* name;
        std::string attributes;
        int w, h;
    };
    // 5.6 pixels round to 6, and a percentage says nothing about pixels, so that case falls back
    // to the 30 x 20 of its view box.
    const Case cases[] = {
        {"plain", R"(width="12" height="7")", 12, 7},
        {"px", R"(width="9px" height="5.6px")", 9, 6},
        {"percent", R"(width="50%" height="100%" viewBox="0 0 30 20")", 30, 20},
        {"box", R"(viewBox="0 0 8 6")", 8, 6},
    };
    for (const Case& c : cases)
        write(from / "Sizes" / (std::string(c.name) + ".svg"),
              kSvg + c.attributes + R"(><rect width="100%" height="100%" fill="#204080"/></svg>)");
    write(from / "Sizes" / "sizeless.svg", kSvg + R"(><rect width="4" height="4"/></svg>)");
    EXPECT_EQ(bake(from.path(), to.path()), 1) << "a picture without a size fails the build";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = readPng(to / "Sizes" / (std::string(c.name) + ".png"));
        ASSERT_TRUE(p) << "the others are baked all the same";
        EXPECT_EQ(p->w, c.w);
        EXPECT_EQ(p->h, c.h);
        // The centre pixel shows that the picture was really drawn, not just given the right size.
        EXPECT_EQ(p->at(p->w / 2, p->h / 2), (std::array<int, 4>{0x20, 0x40, 0x80, 255}));
    }
    EXPECT_FALSE(fs::exists(to / "Sizes" / "sizeless.png"));
}

TEST(Bake, GradientsInUserSpaceAreDrawnAsGradients) {
    testsupport::TempDir from{"bugsling-bake-from"}, to{"bugsling-bake-to"};
    write(from / "sky.svg", kSvg + R"svg(width="100" height="10"><defs>
        <linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="100" y2="0">
        <stop offset="0" stop-color="#000000"/><stop offset="1" stop-color="#ffffff"/></linearGradient></defs>
        <rect width="100" height="10" fill="url(#g)"/><circle cx="50" cy="5" r="2" fill="#ff0000" fill-opacity="0.5"/></svg>)svg");
    ASSERT_EQ(bake(from.path(), to.path()), 0);
    auto p = readPng(to / "sky.png");
    ASSERT_TRUE(p);
    // One end is black and the other white, so these columns should be near 5 and 248. A gradient
    // replaced by a single colour would fail one of the two checks.
    EXPECT_LT(p->at(2, 1)[0], 20);
    EXPECT_GT(p->at(97, 1)[0], 235);
    // A quarter of 255 is about 64.
    EXPECT_NEAR(p->at(25, 1)[0], 64, 16) << "a quarter of the way across";
    // Half-transparent red over the grey middle: stored straight, not premultiplied.
    EXPECT_EQ(p->at(50, 5)[3], 255);
    // Blending gives roughly 191 for red and 64 for green, well over the 60 asked for.
    EXPECT_GT(p->at(50, 5)[0], p->at(50, 5)[1] + 60);
}

TEST(Bake, ASecondRunRedoesOnlyWhatChangedAndDropsWhatIsGone) {
    testsupport::TempDir from{"bugsling-bake-from"}, to{"bugsling-bake-to"};
    const std::string red =
        kSvg + R"(width="4" height="4"><rect width="4" height="4" fill="#ff0000"/></svg>)";
    const std::string blue =
        kSvg + R"(width="4" height="4"><rect width="4" height="4" fill="#0000ff"/></svg>)";
    write(from / "a" / "kept.svg", red);
    write(from / "a" / "changed.svg", red);
    write(from / "a" / "gone.svg", red);
    // The source has no Audio folder, so this file stands for one that somebody else put into the
    // target.
    write(to / "Audio" / "clip.png", "not the baker's folder");
    ASSERT_EQ(bake(from.path(), to.path()), 0);
    // Times are set back rather than waited for: the file system may count in whole seconds.
    const auto before = fs::last_write_time(to / "a" / "kept.png") - std::chrono::hours(1);
    for (const char* f : {"kept.png", "changed.png"})
        fs::last_write_time(to / "a" / f, before);
    // Now kept.svg is older than its PNG, while changed.svg, written below, is newer than the PNG
    // set back above. Only the second should be baked again.
    fs::last_write_time(from / "a" / "kept.svg", before - std::chrono::hours(1));
    write(from / "a" / "changed.svg", blue);
    fs::remove(from / "a" / "gone.svg");
    ASSERT_EQ(bake(from.path(), to.path()), 0);
    EXPECT_EQ(fs::last_write_time(to / "a" / "kept.png"), before)
        << "an unchanged picture is not baked again";
    auto changed = readPng(to / "a" / "changed.png");
    ASSERT_TRUE(changed);
    // Blue instead of red proves that the new source was read.
    EXPECT_EQ(changed->at(1, 1), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_FALSE(fs::exists(to / "a" / "gone.png"));
    EXPECT_TRUE(fs::exists(to / "Audio" / "clip.png")) << "a folder without SVG is left alone";
}
