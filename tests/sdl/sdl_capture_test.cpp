// Captures of a small scene drawn by the software-surface backend, compared with the pixels the
// scene must give (tolerance 2 per channel, sampled away from anti-aliased edges).
#include "platform/compose/engine_setup.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/render/render_components.h"
#include "platform/render/render_png.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_components.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace engine {
namespace {

using Rgb = std::array<int, 3>;

constexpr int kW = 108, kH = 192; // a 1080 x 1920 screen at a tenth; 19.2 pixels per world unit

class Capture : public ::testing::Test {
protected:
    void SetUp() override {
        engine.device().setScreenSize(kW, kH);
        Node cam = engine.createNode("Main Camera");
        auto& c = cam->add<Camera>();
        c.backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
        cam->setPosition({0, 0, -10});
        freshRenderer();
    }

    // Frames of the scene on screen between a scene being told and its load, its panel fading out
    // as the game's fade before a load does.
    void fadeOut(int frames) {
        Node panel = engine.find("Panel");
        for (int i = 0; i < frames; ++i) {
            if (panel)
                panel->require<Image>().color.a = 1.0f - static_cast<float>(i + 1) / frames;
            engine.step(0.02f);
        }
    }

    // A renderer with no textures made yet (decoded pictures and font faces are the process's).
    void freshRenderer() {
        auto r = std::make_unique<sdl::SurfaceRenderer>(kW, kH);
        ASSERT_TRUE(r->ok()) << SDL_GetError();
        surface = r.get();
        engine.setRenderer(std::move(r));
    }

    Node sprite(const std::string& name, SpritePtr s, glm::vec3 pos, float scale = 1.0f) {
        Node n = engine.createNode(name);
        n->setPosition(pos);
        n->setLocalScale({scale, scale, 1});
        n->add<SpriteRenderer>().sprite = std::move(s);
        return n;
    }

    // Steps one frame and reads the capture back from the PNG file it wrote.
    void captureFrame() {
        engine.step(0.02f);
        const auto file = std::filesystem::temp_directory_path() /
                          ("bugsling_capture_" + std::to_string(::getpid()) + ".png");
        ASSERT_TRUE(surface->saveLastFrame(file));
        SDL_Surface* s = IMG_Load(file.string().c_str());
        ASSERT_NE(s, nullptr) << IMG_GetError();
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(s);
        ASSERT_EQ(rgb->w, kW);
        ASSERT_EQ(rgb->h, kH);
        pixels.assign(static_cast<size_t>(kW) * kH * 3, 0);
        for (int y = 0; y < kH; ++y)
            std::memcpy(pixels.data() + y * kW * 3, static_cast<Uint8*>(rgb->pixels) + y * rgb->pitch,
                        kW * 3);
        SDL_FreeSurface(rgb);
        std::filesystem::remove(file);
    }

    // Pixel of a world point (y up) in the capture.
    Rgb at(float wx, float wy) const {
        const int px = static_cast<int>(kW / 2 + wx * 19.2f), py = static_cast<int>(kH / 2 - wy * 19.2f);
        const size_t i = (static_cast<size_t>(py) * kW + px) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    // The pictures and the scene drawn here are made for this test and live beside the tests.
    std::unique_ptr<Engine> owned = engine::makeEngine([] {
        engine::EngineConfig c;
        c.assetRoots = {std::filesystem::path(BUGSLING_SOURCE_DIR) / "tests/fixtures/assets",
                        BUGSLING_ASSETS_DIR, BUGSLING_GENERATED_DIR};
        return c;
    }());
    Engine& engine = *owned;
    sdl::SurfaceRenderer* surface = nullptr;
    std::vector<std::uint8_t> pixels;
};

void expectNear(const Rgb& got, const Rgb& want, const char* what) {
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], want[c], 2)
            << what << " channel " << c << ": got (" << got[0] << ", " << got[1] << ", " << got[2] << ")";
}

TEST_F(Capture, SpritesSlicesTintAndBackground) {
    auto& res = engine.resources();
    // 4 x 4 world units at the origin; its quadrants red, green (top) and blue, white (bottom).
    sprite("quads", res.loadSprite("test/capture_quads"), {0, 0, 0}, 4.0f);
    // Half-transparent red over the background.
    Node tint = sprite("tint", res.loadSprite("test/capture_white"), {-2, 3, 0});
    tint->get<SpriteRenderer>()->color = {1, 0, 0, 0.5f};
    // The second slice of a sheet.
    sprite("slice", res.loadSlice("test/capture_sheet", "capture_sheet_1"), {2, -3.5f, 0});
    captureFrame();

    expectNear(at(-2.5f, -4.5f), {51, 102, 153}, "background");
    expectNear(at(-1, 1), {255, 0, 0}, "top-left quadrant");
    expectNear(at(1, 1), {0, 255, 0}, "top-right quadrant");
    expectNear(at(-1, -1), {0, 0, 255}, "bottom-left quadrant");
    expectNear(at(1, -1), {255, 255, 255}, "bottom-right quadrant");
    expectNear(at(-2, 3), {153, 51, 77}, "red at half alpha over the background");
    expectNear(at(2, -3.5f), {128, 0, 255}, "second slice of the sheet");
}

TEST_F(Capture, OrderRotationMirrorAndTextureOffset) {
    auto& res = engine.resources();
    // Rotated a half turn: the quadrants swap both ways.
    Node q = sprite("turned", res.loadSprite("test/capture_quads"), {0, 2.5f, 0}, 2.0f);
    q->setLocalEulerAngles({0, 0, 180});
    // Mirrored by a negative x scale: left and right swap.
    Node m = sprite("mirrored", res.loadSprite("test/capture_quads"), {0, -2.5f, 0}, 2.0f);
    m->setLocalScale({-2, 2, 1});
    // A texture offset of half the width shifts the picture by half, wrapping around.
    Node o = sprite("offset", res.loadSprite("test/capture_quads"), {-1.5f, 0, 0}, 1.0f);
    o->get<SpriteRenderer>()->editMaterial().textureOffset = {0.5f, 0};
    // Sorting order beats depth: the white square lies behind (farther) but sorts above.
    Node under = sprite("under", res.loadSprite("test/capture_sheet"), {2, 0, 0}, 1.0f);
    Node over = sprite("over", res.loadSprite("test/capture_white"), {2, 0, 5}, 0.5f);
    over->get<SpriteRenderer>()->sortingOrder = 1;
    captureFrame();

    expectNear(at(-0.5f, 3.0f), {255, 255, 255}, "turned: top-left shows bottom-right");
    expectNear(at(0.5f, 2.0f), {255, 0, 0}, "turned: bottom-right shows top-left");
    expectNear(at(-0.5f, -2.0f), {0, 255, 0}, "mirrored: top-left shows top-right");
    expectNear(at(0.5f, -3.0f), {0, 0, 255}, "mirrored: bottom-right shows bottom-left");
    expectNear(at(-1.75f, 0.25f), {0, 255, 0}, "offset: left half shows the right half");
    expectNear(at(-1.25f, -0.25f), {0, 0, 255}, "offset: right half wraps to the left half");
    expectNear(at(2, 0), {255, 255, 255}, "higher sorting order on top");
    expectNear(at(1.6f, 0), {255, 128, 0}, "lower order around it");
}

TEST_F(Capture, CanvasFillsTheViewAndSortsAgainstSprites) {
    auto& res = engine.resources();
    Node canvasNode = engine.createNode("Canvas");
    canvasNode->add<RectTransform>();
    auto& canvas = canvasNode->add<Canvas>();
    canvas.sortingOrder = 5;
    // A 540-unit yellow panel in the top-left corner (anchored there): a quarter of the 1080 width.
    Node panel = engine.createNode("Panel", canvasNode);
    auto& rt = panel->add<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 1};
    rt.pivot = {0, 1};
    rt.sizeDelta = {540, 540};
    rt.setAnchoredPosition({0, 0});
    panel->add<Image>().color = {1, 1, 0, 1};
    // One sprite under the UI, one over it.
    Node below = sprite("below", res.loadSprite("test/capture_white"), {-2, 3.5f, 0});
    below->get<SpriteRenderer>()->color = {0, 0, 1, 1};
    Node above = sprite("above", res.loadSprite("test/capture_white"), {-1.5f, 4.0f, 0}, 0.5f);
    above->get<SpriteRenderer>()->color = {1, 0, 1, 1};
    above->get<SpriteRenderer>()->sortingOrder = 6;
    captureFrame();

    // The panel covers world x in [-2.8125, 0] and y in [2.1875, 5] (540 / 1920 of the 10-unit view).
    expectNear(at(-2.0f, 3.2f), {255, 255, 0}, "UI over the sprite of a lower order");
    expectNear(at(-1.5f, 4.0f), {255, 0, 255}, "sprite of a higher order over the UI");
    expectNear(at(0.5f, 2.5f), {51, 102, 153}, "outside the panel");
}

TEST_F(Capture, ScrollViewShowsItsContentOnlyInsideItsViewport) {
    Node canvasNode = engine.createNode("Canvas");
    canvasNode->add<RectTransform>();
    canvasNode->add<Canvas>();
    // A 540-unit square view at the centre (world +-1.40625) over a green list 1500 units long.
    Node view = engine.createNode("view", canvasNode);
    view->add<RectTransform>().sizeDelta = {540, 540};
    Node content = engine.createNode("content", view);
    auto& crt = content->add<RectTransform>();
    crt.anchorMin = crt.anchorMax = crt.pivot = {0.5f, 1.0f};
    crt.sizeDelta = {540, 1500};
    crt.setAnchoredPosition({0, 0});
    content->add<Image>().color = {0, 1, 0, 1};
    auto& scroll = view->add<ScrollRect>();
    scroll.content = content;
    captureFrame();
    expectNear(at(0, 0), {0, 255, 0}, "the list inside the view");
    expectNear(at(0, -2.5f), {51, 102, 153}, "the list below the view is hidden");

    scroll.setVerticalNormalizedPosition(0.0f); // the list's end in view: its top now far above
    captureFrame();
    expectNear(at(0, 1.0f), {0, 255, 0}, "scrolled: still only inside the view");
    expectNear(at(0, 2.5f), {51, 102, 153}, "the list above the view is hidden");
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(engine.renderer().renderToRgb(engine, *engine.mainCamera(), kW, kH, rgb));
    EXPECT_EQ(rgb, pixels) << "an off-screen capture clips alike";
}

TEST_F(Capture, SlicedImagesKeepTheirCornersAndTiledOnesRepeat) {
    auto& res = engine.resources();
    Node canvasNode = engine.createNode("Canvas");
    canvasNode->add<RectTransform>();
    canvasNode->add<Canvas>();
    auto image = [&](const char* sprite, Image::Type type, glm::vec2 size, glm::vec2 at) {
        Node n = engine.createNode(sprite, canvasNode);
        auto& rt = n->add<RectTransform>();
        rt.sizeDelta = size;
        rt.setAnchoredPosition(at);
        auto& im = n->add<Image>();
        im.sprite = res.loadSprite(sprite);
        im.type = type;
    };
    // Red corners of 100 pixels around green edges and a blue middle, sliced over 800 x 600 units
    // in the top half; the four-coloured square tiled over 400 x 400 in the bottom half.
    image("test/capture_patch", Image::Type::Sliced, {800, 600}, {0, 400});
    image("test/capture_quads", Image::Type::Tiled, {400, 400}, {0, -500});
    captureFrame();
    // Canvas units from the centre of the canvas to a world point: 192 units to one.
    auto canvasAt = [&](float x, float y) { return at(x / 192.0f, y / 192.0f); };
    expectNear(canvasAt(-350, 150), {255, 0, 0}, "a corner keeps its size");
    expectNear(canvasAt(-250, 150), {0, 255, 0}, "the bottom edge stretches along");
    expectNear(canvasAt(-250, 250), {0, 0, 255}, "the middle stretches both ways");
    expectNear(canvasAt(350, 650), {255, 0, 0}, "the opposite corner");
    // Tiles of 100 units from the bottom-left corner (-200, -700): red top-left, white bottom-right.
    expectNear(canvasAt(-75, -525), {255, 0, 0}, "second tile across, second up: its top-left");
    expectNear(canvasAt(175, -375), {255, 255, 255}, "fourth across, fourth up: its bottom-right");
}

TEST_F(Capture, StaticLabelIsRasterisedOnce) {
    Node canvasNode = engine.createNode("Canvas");
    canvasNode->add<RectTransform>();
    canvasNode->add<Canvas>();
    Node label = engine.createNode("Label", canvasNode);
    auto& rt = label->add<RectTransform>();
    rt.sizeDelta = {1000, 400};
    auto& text = label->add<Text>();
    text.text = "<color='white'>BUG</color>";
    text.fontSize = 300;
    text.alignment = TextAnchor::MiddleCenter;
    for (int i = 0; i < 5; ++i)
        engine.step(0.02f);
    EXPECT_EQ(surface->drawer().textTexturesBuilt(), 1u);
    label->setPosition({1, 0, 0}); // moving a label keeps its pixels
    engine.step(0.02f);
    EXPECT_EQ(surface->drawer().textTexturesBuilt(), 1u);
    // Written as scripts do, through the node: a component written is one reached for writing.
    label->require<Text>().text = "<color='white'>BEE</color>";
    engine.step(0.02f);
    EXPECT_EQ(surface->drawer().textTexturesBuilt(), 2u);

    captureFrame();
    int lit = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
        lit += pixels[i] > 200 && pixels[i + 1] > 200 && pixels[i + 2] > 200;
    EXPECT_GT(lit, 50) << "white glyphs were drawn";

    // A label fading in or out is faded when drawn, not rasterised again at each step of its alpha.
    label->require<Text>().text = "BEE";
    label->require<Text>().color = Color::white();
    engine.step(0.02f);
    const std::size_t built = surface->drawer().textTexturesBuilt();
    int lastRed = 256;
    for (float alpha : {0.75f, 0.5f, 0.25f}) {
        label->require<Text>().color.a = alpha;
        captureFrame();
        int red = 0;
        for (size_t i = 0; i + 2 < pixels.size(); i += 3)
            red = std::max(red, int(pixels[i]));
        EXPECT_LT(red, lastRed) << "alpha " << alpha << " is fainter";
        lastRed = red;
    }
    EXPECT_EQ(surface->drawer().textTexturesBuilt(), built);
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// The same checks on a scene file, as `bugsling --headless --scene test_capture --capture` draws it.
TEST_F(Capture, EveryPictureOfASceneIsDrawnOnItsFirstFrameHoweverItWasDecoded) {
    struct Case {
        const char* what;
        bool prepared;         // told ahead, as a fade-out does, and decoded meanwhile
        int framesBefore;      // frames of the last scene between being told and the load (the fade-out)
        std::size_t budget;    // of kept textures: 1 drops every picture not drawn in the frame
        bool finished = false; // waited for before the load, as for the first scene of a window
    };
    const Case cases[] = {
        {"decoded when first drawn", false, 0, sdl::Drawer::kPictureBudget},
        {"decoded ahead", true, 0, sdl::Drawer::kPictureBudget},
        {"decoded ahead and made textures during the fade-out", true, 20, sdl::Drawer::kPictureBudget},
        {"dropped for the budget between frames", true, 0, 1},
        {"made textures during the fade-out beyond the budget", true, 20, 1},
        {"decoded ahead and made textures before the first frame", true, 0, sdl::Drawer::kPictureBudget,
         true},
        {"made textures before the first frame beyond the budget", true, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRenderer();
        surface->drawer().setPictureBudget(c.budget);
        sdl::PictureCache& pictures = surface->drawer().pictures();
        if (c.prepared)
            engine.scenes().prepare("test_capture");
        if (c.framesBefore > 0)
            pictures.waitIdle();
        if (c.finished)
            engine.renderer().finishPrepare();
        fadeOut(c.framesBefore);
        const bool madeBefore = c.framesBefore > 0 || c.finished;
        if (madeBefore) {
            EXPECT_GT(surface->drawer().pictureTextureBytes(), 0u) << "textures made before the load";
        }
        const std::size_t decodes = pictures.decodeCount();
        engine.scenes().load("test_capture");
        for (int frame = 0; frame < 2; ++frame) {
            captureFrame();
            // Every picture made a texture before the load: the scene's frames decode nothing.
            if (madeBefore) {
                EXPECT_EQ(pictures.decodeCount(), decodes);
            }
            expectNear(at(-1, 1), {255, 0, 0}, "the quadrants");
            expectNear(at(-2, 3), {153, 51, 77}, "the tinted picture");
            expectNear(at(2, -3.5f), {128, 0, 255}, "the slice of the sheet");
        }
        engine.scenes().load("test_empty");
        engine.step(0.02f);
    }
}

TEST_F(Capture, PreparingASceneDecodesOnlyItsPicturesNotHeldAsTextures) {
    struct Case {
        const char* what;
        std::size_t budget; // of kept textures: 1 lets go of every picture a frame does not draw
        bool decodedAgain;
    };
    const Case cases[] = {
        {"held as textures", sdl::Drawer::kPictureBudget, false},
        {"let go", 1, true},
    };
    sdl::PictureCache& pictures = surface->drawer().pictures();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        surface->drawer().setPictureBudget(c.budget);
        engine.scenes().load("test_capture");
        captureFrame();
        engine.scenes().load("test_empty"); // the pictures are no longer drawn
        engine.step(0.02f);
        const std::size_t before = pictures.decodeCount();
        engine.scenes().prepare("test_capture");
        pictures.waitIdle();
        EXPECT_EQ(pictures.decodeCount() > before, c.decodedAgain);
        engine.scenes().load("test_capture");
        captureFrame();
        expectNear(at(-1, 1), {255, 0, 0}, "the quadrants");
        expectNear(at(2, -3.5f), {128, 0, 255}, "the slice of the sheet");
    }
}

// Over the budget, a picture drawn in the last second stays a texture, so an animation whose pictures
// take turns does not decode them again at each turn; only past twice the budget does it go (a fast
// scroll through many pictures), and never one on screen.
TEST_F(Capture, PicturesDrawnInTheLastSecondStayUnlessTwiceTheBudgetIsHeld) {
    auto& res = engine.resources();
    const std::size_t picture = 100 * 100 * 4; // each 100 x 100 fixture below
    surface->drawer().setPictureBudget(picture + picture / 2);
    sdl::PictureCache& pictures = surface->drawer().pictures();
    Node n = sprite("turns", res.loadSprite("test/capture_quads"), {0, 0, 0}, 4.0f);
    auto show = [&](const char* path) {
        n->require<SpriteRenderer>().sprite = res.loadSprite(path);
        captureFrame();
    };

    show("test/capture_quads");
    show("test/capture_white");
    const std::size_t decodes = pictures.decodeCount();
    for (int turn = 0; turn < 3; ++turn) {
        show("test/capture_quads");
        expectNear(at(-1, 1), {255, 0, 0}, "the quadrants");
        show("test/capture_white");
        expectNear(at(0, 0), {255, 255, 255}, "the white picture");
    }
    EXPECT_EQ(pictures.decodeCount(), decodes);
    EXPECT_EQ(surface->drawer().pictureTextureBytes(), 2 * picture);

    // A third is held too (three pictures are twice the budget); a fourth leaves only itself.
    show("test/base_unit");
    EXPECT_EQ(surface->drawer().pictureTextureBytes(), 3 * picture);
    show("test/capture_sheet"); // 200 x 100
    EXPECT_EQ(surface->drawer().pictureTextureBytes(), 2 * picture);
    show("test/capture_white");
    EXPECT_GT(pictures.decodeCount(), decodes + 2);
}

// Texts in four fonts and colours, some sized by best fit: every one is drawn on the scene's first
// frame, and that frame is the same whether the scene was told ahead or not.
TEST_F(Capture, EveryTextOfASceneIsDrawnOnItsFirstFrameHoweverItWasLoaded) {
    struct Case {
        const char* what;
        bool prepared;
        int framesBefore;
    };
    const Case cases[] = {
        {"loaded cold", false, 0},
        {"told ahead", true, 0},
        {"told ahead, after a fade-out", true, 20},
    };
    std::vector<std::uint8_t> first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRenderer();
        if (c.prepared)
            engine.scenes().prepare("test_texts");
        fadeOut(c.framesBefore);
        engine.scenes().load("test_texts");
        captureFrame();
        // Each text fills a quarter of the screen, top to bottom; count its colour's pixels there.
        const Rgb colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
        for (int band = 0; band < 4; ++band) {
            int inColour = 0;
            for (int y = band * kH / 4; y < (band + 1) * kH / 4; ++y)
                for (int x = 0; x < kW; ++x) {
                    const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * kW + x) * 3];
                    bool near = true;
                    for (int k = 0; k < 3; ++k)
                        near = near && std::abs(p[k] - colours[band][k]) <= 40;
                    inColour += near;
                }
            EXPECT_GT(inColour, 20) << "text " << band << " is drawn";
        }
        if (first.empty()) {
            first = pixels;
        } else {
            EXPECT_TRUE(pixels == first) << "the same pixels as the first frame of a cold load";
        }
        engine.scenes().load("test_empty");
        engine.step(0.02f);
    }
}

TEST_F(Capture, SceneFileWithSortingLayers) {
    engine.scenes().load("test_capture");
    captureFrame();
    expectNear(at(-1, 1), {255, 0, 0}, "top-left quadrant");
    expectNear(at(1, -1), {255, 255, 255}, "bottom-right quadrant");
    expectNear(at(-2, 3), {153, 51, 77}, "red at half alpha over the background");
    expectNear(at(2, -3.5f), {128, 0, 255}, "second slice of the sheet");
    // The panel (canvas on layer "ui") covers the bottom-right corner, 270 of 1920 units high;
    // the magenta sprite on "ui2" draws over it.
    expectNear(at(2.0f, -4.3f), {255, 255, 0}, "UI over the default layer");
    expectNear(at(2.5f, -4.5f), {255, 0, 255}, "a sprite on a later sorting layer over the UI");

    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(engine.renderer().renderToRgb(engine, *engine.mainCamera(), 54, 96, rgb));
    ASSERT_EQ(rgb.size(), 54u * 96 * 3);
    EXPECT_NEAR(rgb[(95 * 54 + 27) * 3 + 0], 51, 2)
        << "half-size off-screen render: background at the bottom edge";
    EXPECT_NEAR(rgb[(40 * 54 + 20) * 3 + 0], 255, 2) << "and the top-left quadrant left of the centre";
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// Moves its node a little every frame, as an animation does.
class Drift : public SceneScript {
public:
    void update() override { node()->setPosition(node()->position() + glm::vec3(0.05f, 0, 0)); }
};

TEST_F(Capture, AnIdleScreenIsNotDrawnAgainButEveryChangeAndEveryMovingFrameIs) {
    Node n = sprite("s", engine.resources().loadSprite("test/capture_white"), {0, 0, 0}, 2);
    engine.step(0.02f);
    const std::size_t first = surface->framesDrawn();
    for (int i = 0; i < 5; ++i)
        engine.step(0.02f);
    EXPECT_EQ(surface->framesDrawn(), first) << "nothing changed, nothing drawn";

    n->require<SpriteRenderer>().color = {0, 1, 0, 1};
    captureFrame();
    EXPECT_EQ(surface->framesDrawn(), first + 1);
    expectNear(at(0, 0), {0, 255, 0}, "the change is on screen at once");

    Drift& drift = n->addScript<Drift>();
    engine.step(0.02f); // starts it
    const std::size_t moving = surface->framesDrawn();
    for (int i = 0; i < 4; ++i)
        engine.step(0.02f);
    EXPECT_EQ(surface->framesDrawn(), moving + 4) << "a moving picture is drawn at every frame";
    n->removeScript(&drift);
    engine.step(0.02f);
    const std::size_t still = surface->framesDrawn();
    engine.step(0.02f);
    surface->invalidate();
    engine.step(0.02f);
    EXPECT_EQ(surface->framesDrawn(), still + 1) << "a window that lost its pixels is drawn again";
}

// A downloaded picture: bytes decoded by SDL_image into a texture, shown by a raw image.
TEST_F(Capture, DownloadedPictureInARawImage) {
    std::vector<std::uint8_t> rgb(8 * 8 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgb[i + 1] = 200; // green
    const std::vector<std::uint8_t> png = encodePngRgb(8, 8, rgb.data());
    TexturePtr picture = decodeImage(png, "www/banner");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 8);
    EXPECT_EQ(picture->rgba.size(), 8u * 8 * 4) << "pixels decoded, not just the size";

    Node canvasNode = engine.createNode("Canvas");
    canvasNode->add<RectTransform>();
    canvasNode->add<Canvas>();
    Node banner = engine.createNode("banner", canvasNode);
    banner->add<RectTransform>().sizeDelta = {400, 400};
    banner->add<RawImage>().texture = picture;
    captureFrame();
    expectNear(at(0, 0), {0, 200, 0}, "the downloaded picture");
    expectNear(at(0, 1.5f), {51, 102, 153}, "beyond its 400 units");
}

} // namespace
} // namespace engine
