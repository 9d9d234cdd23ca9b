#include "engine_fixture.h"
#include "support/temp_dir.h"
#include "platform/compose/engine_setup.h"

#include <gmock/gmock.h>

#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// The signature and IHDR chunk of a PNG; the core reads no further.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
    s += std::string("\x08\x06\0\0\0", 5);
    return s;
}

std::string wav(std::uint32_t rate, std::uint16_t channels, std::uint32_t frames) {
    auto le = [](std::uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
        return s;
    };
    std::uint32_t bytes = frames * channels * 2;
    return "RIFF" + le(36 + bytes, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(channels, 2) + le(rate, 4) +
           le(rate * channels * 2, 4) + le(channels * 2, 2) + le(16, 2) + "data" + le(bytes, 4) + std::string(bytes, '\0');
}

class Resources : public ::testing::Test {
protected:
    Resources() {
        Log::setStderrEnabled(false);
        write(dir / "Data/MSG.tsv", "\xEF\xBB\xBFid\tJapanese\n_a\tb\n");
        write(dir / "Data/PLAIN", "no extension");
        write(dir / "Sprites/ship.png", pngHeader(64, 32));
        write(dir / "Sprites/sheet.png", pngHeader(128, 64));
        write(dir / "Sprites/sheet.sprite.json",
              R"({"pixelsPerUnit": 64, "pivot": [0.5, 0],
                  "slices": [{"name": "left", "rect": [0, 0, 64, 64]},
                             {"name": "right", "rect": [64, 16, 64, 48], "pivot": [0, 1]}]})");
        write(dir / "Sprites/leaf.svg", R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="40px" height="30"><rect/></svg>)");
        write(dir / "Sprites/box.svg", R"(<svg viewBox="0 0 120 80" xmlns="http://www.w3.org/2000/svg"></svg>)");
        write(dir / "Audio/pichu.wav", wav(22050, 1, 11025));
        write(dir / "Audio/bgm.ogg", "OggS");
        write(dir / "Font/maru.font.json", R"({"file": "/usr/share/fonts/x.ttf", "fallbacks": ["y.ttf"]})");
        write(dir / "Mat/scroll.material.json", R"({"texture": "Sprites/ship", "textureOffset": [0.25, 0], "color": [1, 0, 0]})");
        write(dir / "Prefab/thing.node.json", R"({"components": [{"type": "SpriteRenderer", "sprite": "Sprites/ship"}]})");
        write(dir / "Bad/broken.png", "not a png at all, really");
        write(dir / "Bad/font.font.json", "{ nope");
        EngineConfig cfg;
        cfg.assetRoots = {dir.path()};
        eng = engine::makeEngine(std::move(cfg));
    }
    ~Resources() override {
        eng.reset();
        Log::setStderrEnabled(true);
    }
    ResourceStore& store() { return eng->resources(); }

    testsupport::TempDir dir{"bugsling-resources"};
    std::unique_ptr<Engine> eng;
};

} // namespace

TEST_F(Resources, EachKindResolvesFromAPathWithoutExtension) {
    auto text = store().loadText("Data/MSG");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "id\tJapanese\n_a\tb\n") << "the byte order mark is dropped";
    EXPECT_EQ(store().loadText("Data/PLAIN"), "no extension");

    auto ship = store().loadSprite("Sprites/ship");
    ASSERT_TRUE(ship);
    EXPECT_EQ(ship->texture->width, 64);
    EXPECT_EQ(ship->texture->height, 32);
    EXPECT_EQ(ship->size(), glm::vec2(0.64f, 0.32f));
    EXPECT_EQ(ship->name, "ship");

    auto leaf = store().loadSprite("Sprites/leaf");
    ASSERT_TRUE(leaf);
    EXPECT_TRUE(leaf->texture->svg);
    EXPECT_EQ(leaf->texture->width, 40);
    EXPECT_EQ(leaf->texture->height, 30);
    auto box = store().loadSprite("Sprites/box");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->texture->width, 120) << "the view box gives the size when width and height are missing";

    auto clip = store().loadAudioClip("Audio/pichu");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "pichu");
    EXPECT_FLOAT_EQ(clip->length, 0.5f);
    EXPECT_EQ(clip->frequency, 22050);
    ASSERT_TRUE(store().loadAudioClip("Audio/bgm"));

    auto font = store().loadFont("Font/maru");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->file, "/usr/share/fonts/x.ttf");
    ASSERT_EQ(font->fallbacks.size(), 1u);
    EXPECT_EQ(font->fallbacks[0], dir / "Font/y.ttf") << "relative font files are beside the description";

    auto mat = store().loadMaterial("Mat/scroll");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->textureOffset, glm::vec2(0.25f, 0));
    EXPECT_EQ(mat->color, Color(1, 0, 0, 1));
    EXPECT_EQ(mat->texture, ship->texture) << "textures are shared by file";

    auto tmpl = store().loadTemplate("Prefab/thing");
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(tmpl->prototype()->name(), "thing");
    EXPECT_EQ(tmpl->prototype()->require<SpriteRenderer>().sprite->texture, ship->texture);
}

TEST_F(Resources, SlicesOfASheet) {
    auto slices = store().loadSlices("Sprites/sheet");
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0]->name, "left");
    EXPECT_EQ(slices[0]->pixelsPerUnit, 64);
    EXPECT_EQ(slices[0]->pivot, glm::vec2(0.5f, 0));
    EXPECT_EQ(slices[1]->pivot, glm::vec2(0, 1));
    // Slice rects are written from the top; sprites count from the bottom.
    EXPECT_EQ(slices[1]->rect, (Rect{64, 0, 64, 48}));
    EXPECT_EQ(store().loadSlice("Sprites/sheet", "right")->name, "right");
    EXPECT_EQ(store().loadSlice("Sprites/sheet", "missing"), nullptr);
    EXPECT_TRUE(store().loadSlices("Sprites/ship").empty());
}

TEST_F(Resources, MissingPathsGiveNoneAndOtherKindsATypeError) {
    struct Case {
        const char* path;
        AssetKind asked;
        bool typeError;
    };
    const Case cases[] = {
        {"Data/NOPE", AssetKind::Text, false},
        {"Sprites/nope", AssetKind::Sprite, false},
        {"Data/MSG", AssetKind::Sprite, true},
        {"Sprites/ship", AssetKind::Text, true},
        {"Sprites/ship", AssetKind::AudioClip, true},
        {"Audio/pichu", AssetKind::NodeTemplate, true},
        {"Prefab/thing", AssetKind::Sprite, true},
        {"Font/maru", AssetKind::Material, true},
        {"Mat/scroll", AssetKind::Font, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " as " + assetKindName(c.asked));
        if (c.typeError) {
            EXPECT_THROW(store().load(c.path, c.asked), AssetTypeError);
        } else {
            EXPECT_EQ(store().load(c.path, c.asked), std::nullopt);
        }
    }
    EXPECT_TRUE(std::holds_alternative<SpritePtr>(*store().load("Sprites/ship", AssetKind::Sprite)));
    try {
        store().loadSprite("Data/MSG");
        FAIL();
    } catch (const AssetTypeError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("\"Data/MSG\" is a text, not a sprite"));
    }
}

TEST_F(Resources, SvgSizeComesFromTheRootTagOnly) {
    struct Case {
        const char* file;
        std::string text;
        int w, h; // 0: a format error
    };
    const std::string longComment = "<!-- " + std::string(9000, '-') + " -->";
    const Case cases[] = {
        {"plain", R"(<svg width="12" height="7"/>)", 12, 7},
        {"units", R"(<svg height='9px' width='5.6'>)", 6, 9},
        {"box", R"(<svg viewBox="0,0 30,20" width="50%">)", 30, 20},
        {"lookalikes", R"(<svgx width="1" height="1"/><svg stroke-width="3" data-height="4" viewBox="0 0 8 6">)", 8, 6},
        {"quoted", R"(<svg id="a>b" width="3" height="2">)", 3, 2},
        {"late", longComment + R"(<svg width="21" height="22"><path d=")" + std::string(5000, 'M') + R"("/></svg>)", 21, 22},
        {"sizeless", R"(<svg viewBox="0 0 0 10">)", 0, 0},
        {"none", R"(<html><body/></html>)", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(dir / "Svg" / (std::string(c.file) + ".svg"), c.text);
        if (c.w == 0) {
            EXPECT_THROW(store().loadSprite(std::string("Svg/") + c.file), AssetFormatError);
            continue;
        }
        auto s = store().loadSprite(std::string("Svg/") + c.file);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->texture->width, c.w);
        EXPECT_EQ(s->texture->height, c.h);
    }
}

TEST_F(Resources, PicturesNamedByASceneIncludeThoseOfItsTemplatesAndMaterials) {
    write(dir / "Prefab/holder.node.json",
          R"({"children": [{"name": "leaf", "components": [{"type": "SpriteRenderer", "sprite": "Sprites/leaf"}]}]})");
    write(dir / "Prefab/loop.node.json", R"({"children": [{"template": "Prefab/loop"}]})");
    write(dir / "scenes/look.scene.json", R"({"nodes": [
        {"name": "Sprites/box is a name here", "components": [{"type": "Image", "sprite": "Sprites/box"}]},
        {"template": "Prefab/holder"}, {"template": "Prefab/loop"}, {"template": "Prefab/missing"},
        {"components": [{"type": "SpriteRenderer", "sprite": "Sprites/box", "material": "Mat/scroll"}]},
        {"components": [{"type": "Text", "text": "Sprites/ship"}]}]})");
    std::vector<std::string> found;
    for (const auto& p : ResourceStore::picturesNamedBy(dir / "scenes/look.scene.json", store().roots()))
        found.push_back(p.lexically_relative(dir.path()).generic_string());
    // The text that reads like a path is one too: drawing it ahead costs a decode, missing it nothing.
    EXPECT_THAT(found, ::testing::UnorderedElementsAre("Sprites/box.svg", "Sprites/leaf.svg", "Sprites/ship.png"));
}

TEST_F(Resources, FilesThatCannotBeReadAreFormatErrors) {
    EXPECT_THROW(store().loadSprite("Bad/broken"), AssetFormatError);
    EXPECT_THROW(store().loadFont("Bad/font"), AssetFormatError);
}

TEST_F(Resources, RootsAreSearchedInOrder) {
    testsupport::TempDir second{"bugsling-resources-2"};
    write(second / "Data/MSG.txt", "second");
    write(second / "Data/ONLY.txt", "only here");
    store().addRoot(second.path());
    EXPECT_EQ(store().loadText("Data/MSG"), std::string("id\tJapanese\n_a\tb\n"));
    EXPECT_EQ(store().loadText("Data/ONLY"), "only here");
}
