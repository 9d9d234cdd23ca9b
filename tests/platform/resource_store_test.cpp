/*
 * Writes a small tree of asset files into a temporary directory, builds an engine rooted there,
 * and checks what its resource store makes of them. Tests ask for assets by a path without
 * extension, so each one covers both the search through the roots and the reading of the file
 * found. Some tests add a second directory as a later root to check which root wins. A path with
 * nothing behind it gives an empty answer, while a file of another kind or with unreadable content
 * throws.
 */
#include "engine_fixture.h"
#include "platform/compose/engine_setup.h"
#include "support/temp_dir.h"
#include "support/test_assets.h"

#include <gmock/gmock.h>

#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Creates the missing parent directories first, since opening a stream does not. The stream is a
// temporary, so the file is flushed and closed by the time this returns.
void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

using testsupport::pngHeader;

// Builds a silent 16-bit PCM WAV file in memory. A rate of 22050 with one channel and 11025 frames
// gives 22050 bytes of samples after the header, half a second of sound.
std::string wav(std::uint32_t rate, std::uint16_t channels, std::uint32_t frames) {
    // Writes the low n bytes of a number, lowest first, as WAV fields are stored: 22050 is 0x5622
    // and becomes 22 56 00 00 in four bytes.
    auto le = [](std::uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xff);
        return s;
    };
    std::uint32_t bytes = frames * channels * 2;
    // The RIFF size leaves out its own first 8 bytes, so it is the other 36 header bytes plus the
    // samples.
    return "RIFF" + le(36 + bytes, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(channels, 2) +
           le(rate, 4) + le(rate * channels * 2, 4) + le(channels * 2, 2) + le(16, 2) + "data" +
           le(bytes, 4) + std::string(bytes, '\0');
}

class Resources : public ::testing::Test {
protected:
    Resources() {
        // The log switch is global and some tests provoke errors on purpose, so it is turned off
        // before the engine exists and turned back on in the destructor.
        Log::setStderrEnabled(false);
        // The text starts with a UTF-8 byte order mark, which the loader must strip.
        write(dir / "Data/MSG.tsv", "\xEF\xBB\xBFid\tJapanese\n_a\tb\n");
        // This file really has no extension, so the lookup must also accept the exact name.
        write(dir / "Data/PLAIN", "no extension");
        write(dir / "Sprites/ship.png", pngHeader(64, 32));
        write(dir / "Sprites/sheet.png", pngHeader(128, 64));
        // The sheet sets a pivot for all its slices and "right" overrides it. The rectangle of
        // "right" starts 16 from the top of a picture 64 high and is 48 high, so counted from the
        // bottom it starts at 64 - 16 - 48 = 0.
        write(dir / "Sprites/sheet.sprite.json",
              R"({"pixelsPerUnit": 64, "pivot": [0.5, 0],
                  "slices": [{"name": "left", "rect": [0, 0, 64, 64]},
                             {"name": "right", "rect": [64, 16, 64, 48], "pivot": [0, 1]}]})");
        write(dir / "Sprites/leaf.png", pngHeader(40, 30));
        write(dir / "Sprites/box.png", pngHeader(120, 80));
        // Pictures are drawn from PNG only: an SVG is baked at build time, never read by the game.
        write(dir / "Sprites/unbaked.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
        write(dir / "Audio/pichu.wav", wav(22050, 1, 11025));
        write(dir / "Audio/bgm.ogg", "OggS");
        // One absolute font path and one relative one, since only the relative one is resolved
        // against this file's directory.
        write(dir / "Font/maru.font.json", R"({"file": "/usr/share/fonts/x.ttf", "fallbacks": ["y.ttf"]})");
        write(dir / "Mat/scroll.material.json",
              R"({"texture": "Sprites/ship", "textureOffset": [0.25, 0], "color": [1, 0, 0]})");
        write(dir / "Prefab/thing.node.json",
              R"({"components": [{"type": "SpriteRenderer", "sprite": "Sprites/ship"}]})");
        write(dir / "Bad/broken.png", "not a png at all, really");
        write(dir / "Bad/font.font.json", "{ nope");
        EngineConfig cfg;
        cfg.assetRoots = {dir.path()};
        eng = engine::makeEngine(std::move(cfg));
    }
    ~Resources() override {
        // The engine goes first, so anything it logs while shutting down is still silenced.
        eng.reset();
        Log::setStderrEnabled(true);
    }
    ResourceStore& store() { return eng->resources(); }

    // Declared before the engine, so the directory outlives it: members are destroyed in reverse
    // order.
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
    // Without a description a sprite has 100 pixels per unit, so 64 by 32 pixels measure 0.64 by
    // 0.32 units.
    EXPECT_EQ(ship->size(), glm::vec2(0.64f, 0.32f));
    EXPECT_EQ(ship->name, "ship");

    EXPECT_EQ(store().loadSprite("Sprites/unbaked"), nullptr);
    EXPECT_TRUE(store().kindsAt("Sprites/unbaked").empty());

    auto clip = store().loadAudioClip("Audio/pichu");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "pichu");
    EXPECT_FLOAT_EQ(clip->length, 0.5f);
    EXPECT_EQ(clip->frequency, 22050);
    // The file holds nothing but the four bytes "OggS", so a clip must be handed out without its
    // sound being decoded.
    ASSERT_TRUE(store().loadAudioClip("Audio/bgm"));

    auto font = store().loadFont("Font/maru");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->file, "/usr/share/fonts/x.ttf");
    ASSERT_EQ(font->fallbacks.size(), 1u);
    EXPECT_EQ(font->fallbacks[0], dir / "Font/y.ttf") << "relative font files are beside the description";

    auto mat = store().loadMaterial("Mat/scroll");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->textureOffset, glm::vec2(0.25f, 0));
    // The material gives three colour components; the missing alpha becomes 1.
    EXPECT_EQ(mat->color, Color(1, 0, 0, 1));
    EXPECT_EQ(mat->texture, ship->texture) << "textures are shared by file";

    auto tmpl = store().loadTemplate("Prefab/thing");
    ASSERT_TRUE(tmpl);
    // The JSON gives no name, so the prototype takes it from the file.
    EXPECT_EQ(tmpl->prototype()->name(), "thing");
    EXPECT_EQ(tmpl->prototype()->require<SpriteRenderer>().sprite->texture, ship->texture);
}

TEST_F(Resources, SlicesOfASheet) {
    auto slices = store().loadSlices("Sprites/sheet");
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0]->name, "left");
    EXPECT_EQ(slices[0]->pixelsPerUnit, 64);
    // "left" has no pivot of its own and takes the sheet's.
    EXPECT_EQ(slices[0]->pivot, glm::vec2(0.5f, 0));
    EXPECT_EQ(slices[1]->pivot, glm::vec2(0, 1));
    // Slice rects are written from the top; sprites count from the bottom.
    EXPECT_EQ(slices[1]->rect, (Rect{64, 0, 64, 48}));
    EXPECT_EQ(store().loadSlice("Sprites/sheet", "right")->name, "right");
    EXPECT_EQ(store().loadSlice("Sprites/sheet", "missing"), nullptr);
    // A picture without a description has no slices, and asking for them is not an error.
    EXPECT_TRUE(store().loadSlices("Sprites/ship").empty());
}

// Nothing at the path is an ordinary empty answer, which callers can test for. A file that is
// there but of another kind throws, so a wrong request is not mistaken for a missing asset.
TEST_F(Resources, MissingPathsGiveNoneAndOtherKindsATypeError) {
    struct Case {
        const char* path;
        AssetKind asked;
        bool typeError;
    };
    const Case cases[] = {
        {"Data/NOPE", AssetKind::Text, false},        {"Sprites/nope", AssetKind::Sprite, false},
        {"Data/MSG", AssetKind::Sprite, true},        {"Sprites/ship", AssetKind::Text, true},
        {"Sprites/ship", AssetKind::AudioClip, true}, {"Audio/pichu", AssetKind::NodeTemplate, true},
        {"Prefab/thing", AssetKind::Sprite, true},    {"Font/maru", AssetKind::Material, true},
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
        // Reached only if nothing was thrown; without it the test would pass without checking the
        // message.
        FAIL();
    } catch (const AssetTypeError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("\"Data/MSG\" is a text, not a sprite"));
    }
}

TEST_F(Resources, ABakedPictureFindsItsDescriptionUnderTheRootOfItsSource) {
    // assets/Sprites/strip.svg is baked into generated/Sprites/strip.png; its slices stay in assets/.
    testsupport::TempDir baked{"bugsling-resources-baked"};
    write(baked / "Sprites/strip.png", pngHeader(100, 40));
    write(dir / "Sprites/strip.sprite.json",
          R"({"pixelsPerUnit": 20, "slices": [{"name": "end", "rect": [60, 0, 40, 10]}]})");
    // A description is looked for beside the picture and in the roots searched before its own.
    write(baked / "Sprites/ship.sprite.json", R"({"pixelsPerUnit": 1})");
    // Added roots are searched after the earlier ones, so the fixture's directory still comes
    // first.
    store().addRoot(baked.path());
    auto strip = store().loadSprite("Sprites/strip");
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->pixelsPerUnit, 20.0f);
    auto end = store().loadSlice("Sprites/strip", "end");
    ASSERT_TRUE(end);
    // The slice starts at the top and is 10 high in a picture 40 high, so from the bottom it
    // starts at 40 - 0 - 10 = 30.
    EXPECT_EQ(end->rect.y, 30.0f);
    EXPECT_EQ(store().loadSprite("Sprites/ship")->pixelsPerUnit, 100.0f)
        << "the ship of the first root has no description, and one of a later root is not its own";
}

TEST_F(Resources, PicturesNamedByASceneIncludeThoseOfItsTemplatesAndMaterials) {
    write(
        dir / "Prefab/holder.node.json",
        R"({"children": [{"name": "leaf", "components": [{"type": "SpriteRenderer", "sprite": "Sprites/leaf"}]}]})");
    // This template contains itself, so the search must notice where it has been or it would never
    // end.
    write(dir / "Prefab/loop.node.json", R"({"children": [{"template": "Prefab/loop"}]})");
    // The scene reaches leaf through a template and ship through a material. It names box in two
    // sprites, yet box may be listed only once, and the missing template must not stop the search.
    write(dir / "scenes/look.scene.json", R"({"nodes": [
        {"name": "Sprites/box is a name here", "components": [{"type": "Image", "sprite": "Sprites/box"}]},
        {"template": "Prefab/holder"}, {"template": "Prefab/loop"}, {"template": "Prefab/missing"},
        {"components": [{"type": "SpriteRenderer", "sprite": "Sprites/box", "material": "Mat/scroll"}]},
        {"components": [{"type": "Text", "text": "Sprites/ship"}]}]})");
    std::vector<std::string> found;
    // The search needs only the scene file and the roots, not a loaded scene. Paths are made
    // relative because the temporary directory differs from run to run.
    for (const auto& p : ResourceStore::picturesNamedBy(dir / "scenes/look.scene.json", store().roots()))
        found.push_back(p.lexically_relative(dir.path()).generic_string());
    // The text that reads like a path is one too: drawing it ahead costs a decode, missing it nothing.
    EXPECT_THAT(found,
                ::testing::UnorderedElementsAre("Sprites/box.png", "Sprites/leaf.png", "Sprites/ship.png"));
}

TEST_F(Resources, FilesThatCannotBeReadAreFormatErrors) {
    // Here the extension matches the kind asked for and only the content is bad, so the error is a
    // format error and not a type error.
    EXPECT_THROW(store().loadSprite("Bad/broken"), AssetFormatError);
    EXPECT_THROW(store().loadFont("Bad/font"), AssetFormatError);
}

TEST_F(Resources, RootsAreSearchedInOrder) {
    testsupport::TempDir second{"bugsling-resources-2"};
    // The extension differs from the .tsv in the first root, which shows that the order of the
    // roots decides and not the extension.
    write(second / "Data/MSG.txt", "second");
    write(second / "Data/ONLY.txt", "only here");
    store().addRoot(second.path());
    EXPECT_EQ(store().loadText("Data/MSG"), std::string("id\tJapanese\n_a\tb\n"));
    EXPECT_EQ(store().loadText("Data/ONLY"), "only here");
}
