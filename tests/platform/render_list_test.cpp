// The render list the backends draw, built headless: order by sorting layer, sorting order and
// depth, UI in hierarchy order inside its canvas, culling, and where things land on the screen.
#include "platform/compose/engine_setup.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"
#include "platform/render/render_components.h"
#include "platform/render/render_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_components.h"
#include "support/recording_renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

class RenderListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Node cam = engine.createNode("Main Camera");
        cam->add<Camera>();
        cam->setPosition({0, 0, -10});
        auto s = std::make_shared<Sprite>();
        s->rect = {0, 0, 100, 100}; // one unit
        sprite_ = s;
    }
    // Colours tell the commands apart: red carries the id.
    Node sprite(float id, glm::vec3 pos, const char* layer = "Default", int order = 0) {
        Node n = engine.createNode("s" + std::to_string(id));
        n->setPosition(pos);
        auto& sr = n->add<SpriteRenderer>();
        sr.sprite = sprite_;
        sr.color = {id, 0, 0, 1};
        sr.sortingLayerName = layer;
        sr.sortingOrder = order;
        return n;
    }
    Node image(float id, Node parent) {
        Node n = engine.createNode("i" + std::to_string(id), parent);
        n->add<RectTransform>().sizeDelta = {100, 100};
        n->add<Image>().color = {id, 0, 0, 1};
        return n;
    }
    std::vector<float> order() {
        RenderList list;
        engine.step(0.02f); // canvases laid out
        builder.build(engine, *engine.mainCamera(), 1080, 1920, {0, 0, 1080, 1920}, list);
        last = list;
        std::vector<float> ids;
        for (const auto& c : list.commands)
            ids.push_back(c.kind == DrawCommand::Kind::Text ? -1.0f
                                                            : std::round(c.image.color.r * 100) / 100);
        return ids;
    }

    std::unique_ptr<Engine> owned = engine::makeEngine();
    Engine& engine = *owned;
    RenderListBuilder builder;
    SpritePtr sprite_;
    RenderList last;
};

TEST_F(RenderListTest, SortingLayerThenOrderThenDepthAndUiInHierarchyOrder) {
    sprite(0.1f, {0, 0, 0}, "ui"); // a later sorting layer: over everything on "Default"
    sprite(0.2f, {0, 0, 0}, "Default", 5);
    sprite(0.3f, {0, 0, 2}, "Default", 5); // same order, farther away: drawn first
    sprite(0.4f, {0, 0, 0}, "Default", 0);
    Node canvas = engine.createNode("Canvas");
    canvas->add<RectTransform>();
    canvas->add<Canvas>().sortingOrder = 3;
    Node a = image(0.5f, canvas);
    image(0.6f, a); // child of the first: right after it
    Node label = engine.createNode("label", canvas);
    label->add<RectTransform>().sizeDelta = {400, 100};
    auto& t = label->add<Text>();
    t.text = "<color='red'>5</color> coins";
    t.fontSize = 40;
    image(0.7f, canvas);
    EXPECT_EQ(order(), (std::vector<float>{0.4f, 0.5f, 0.6f, -1.0f, 0.7f, 0.3f, 0.2f, 0.1f}));

    const DrawText& text = last.commands[3].text;
    EXPECT_FLOAT_EQ(text.pixelSize, 40.0f) << "1920 screen pixels for 1920 canvas units";
    ASSERT_EQ(text.runs.size(), 2u);
    EXPECT_EQ(text.runs[0].text, "5");
    EXPECT_EQ(text.runs[0].color, Color::red());
    EXPECT_FLOAT_EQ(text.box.w, 400.0f);
    EXPECT_FALSE(text.fontFiles.empty());
}

TEST_F(RenderListTest, PlacesSpritesInScreenPixelsAndSkipsWhatIsNotDrawn) {
    Node s = sprite(0.1f, {1, 2, 0});
    s->setLocalScale({2, 1, 1});
    sprite(0.2f, {0, 40, 0}); // far outside the view
    sprite(0.3f, {0, 0, 0})->setActive(false);
    sprite(0.4f, {0, 0, 0})->get<SpriteRenderer>()->enabled = false;
    Node turned = sprite(0.5f, {0, 0, 0});
    turned->setLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(order(), (std::vector<float>{0.1f, 0.5f}));
    const DrawImage& im = last.commands[0].image;
    EXPECT_FLOAT_EQ(im.center.x, 540 + 192); // 1920 pixels for the 10-unit view: 192 per unit
    EXPECT_FLOAT_EQ(im.center.y, 960 - 2 * 192);
    EXPECT_FLOAT_EQ(im.size.x, 2 * 192);
    EXPECT_FLOAT_EQ(im.size.y, 192);
    EXPECT_EQ(im.angle, 0.0f) << "unrotated sprites take the fast path";
    EXPECT_NEAR(last.commands[1].image.angle, -90.0f, 1e-3f) << "counter-clockwise in the world";
}

TEST_F(RenderListTest, DisabledButtonIsDimmed) {
    Node canvas = engine.createNode("Canvas");
    canvas->add<RectTransform>();
    canvas->add<Canvas>();
    Node b = image(1.0f, canvas);
    b->add<Button>().interactable = false;
    order();
    ASSERT_EQ(last.commands.size(), 1u);
    EXPECT_LT(last.commands[0].image.color.r, 0.8f);
    EXPECT_FLOAT_EQ(last.commands[0].image.color.a, 0.5f);
}

TEST(DecodeImage, WithoutADecoderAPngKeepsItsHeaderSize) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0,  0, 0, 13, 'I', 'H', 'D',
                                     'R',  0,   0,   1,   0,    0,    0,    0,    64, 8, 6, 0,  0,   0};
    auto t = decodeImage(png, "www/banner");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 256);
    EXPECT_EQ(t->height, 64);
    EXPECT_FALSE(decodeImage({1, 2, 3}, "junk"));
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST_F(RenderListTest, InputFieldHidesItsPlaceholderOnceTypedAndShowsACaretWhileEdited) {
    Node canvas = engine.createNode("Canvas");
    canvas->add<RectTransform>();
    canvas->add<Canvas>();
    Node fieldNode = engine.createNode("field", canvas);
    fieldNode->add<RectTransform>().sizeDelta = {400, 80};
    auto& field = fieldNode->add<InputField>();
    Node value = engine.createNode("value", fieldNode);
    value->add<RectTransform>().sizeDelta = {400, 80};
    value->add<Text>();
    Node hint = engine.createNode("hint", fieldNode);
    hint->add<RectTransform>().sizeDelta = {400, 80};
    hint->add<Text>().text = "Name";
    field.textComponent = value;
    field.placeholder = hint;
    auto texts = [&] {
        order();
        std::vector<std::string> out;
        for (const auto& c : last.commands) {
            std::string s;
            for (const auto& r : c.text.runs)
                s += r.text;
            out.push_back(s);
        }
        return out;
    };
    EXPECT_EQ(texts(), std::vector<std::string>{"Name"});
    field.setText("AAA");
    EXPECT_EQ(texts(), std::vector<std::string>{"AAA"});
    field.focused = true;
    EXPECT_EQ(texts(), std::vector<std::string>{"AAA|"});
    // The caret blinks: half a second on, half a second off, frame time counted.
    engine.step(0.44f); // 0.52 s of frame time in all, with the step of the check
    EXPECT_EQ(texts(), std::vector<std::string>{"AAA"});
    engine.step(0.5f); // 1.04 s
    EXPECT_EQ(texts(), std::vector<std::string>{"AAA|"});
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST(HeadlessCapture, HoldsTheCameraBackground) {
    Engine engine;
    engine::composeEngine(engine);
    Node cam = engine.createNode("Main Camera");
    auto& c = cam->add<Camera>();
    c.backgroundColor = {1, 0.5f, 0, 1};
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(engine.renderer().renderToRgb(engine, c, 4, 2, rgb));
    ASSERT_EQ(rgb.size(), 24u);
    EXPECT_EQ(rgb[21], 255);
    EXPECT_EQ(rgb[22], 128);
    EXPECT_EQ(rgb[23], 0);
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// Starts its node transparent, as the game's fades do.
class FadeIn : public SceneScript {
public:
    void start() override { self().require<Image>().color.a = 0.0f; }
};
// Makes a faded image with a child at its first frame, after the frame's start pass.
class Spawner : public SceneScript {
public:
    void update() override {
        if (made)
            return;
        made = engine().createNode("faded", engine().find("Canvas"));
        made->add<RectTransform>().sizeDelta = {100, 100};
        made->add<Image>().color = {0.5f, 0, 0, 1};
        made->addScript<FadeIn>();
        Node child = engine().createNode("child", made);
        child->add<RectTransform>().sizeDelta = {50, 50};
        child->add<Image>().color = {0.25f, 0, 0, 1};
    }
    Node made;
};

// The main camera looking at the origin, and a root canvas; answers the canvas.
Node cameraAndCanvas(Engine& engine) {
    Node cam = engine.createNode("Main Camera");
    cam->add<Camera>();
    cam->setPosition({0, 0, -10});
    Node canvas = engine.createNode("Canvas");
    canvas->add<RectTransform>();
    canvas->add<Canvas>();
    return canvas;
}

TEST(FirstFrame, ANodeShowsOnlyOnceItsScriptsHaveStarted) {
    ScriptRegistry::instance().add<FadeIn>("RenderTestFadeIn");
    ScriptRegistry::instance().add<Spawner>("RenderTestSpawner");
    Engine engine;
    engine::composeEngine(engine);
    auto recorder = std::make_unique<testsupport::RecordingRenderer>();
    auto& frames = recorder->frames;
    engine.setRenderer(std::move(recorder));
    cameraAndCanvas(engine);
    engine.createNode("spawner")->addScript<Spawner>();
    auto reds = [&](const RenderList& frame) {
        std::vector<float> out;
        for (const auto& c : frame.commands)
            if (c.kind == DrawCommand::Kind::Image)
                out.push_back(c.image.color.r);
        return out;
    };
    engine.step(0.02f); // made during the frame's hooks: its start comes at the next start pass
    engine.step(0.02f);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(reds(frames[0]).empty()) << "neither the new node nor its child before the start";
    EXPECT_EQ(reds(frames[1]), (std::vector<float>{0.25f}))
        << "started: the faded node hides, its child shows";
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// The list kept between frames against one built afresh: whatever changed in a tree otherwise at
// rest shows on the very next frame, and a frame where nothing changed walks no node.
struct KeptList {
    KeptList() {
        Node parent = cameraAndCanvas(engine);
        for (const char* name : {"panel", "row", "card", "leaf"}) {
            Node n = engine.createNode(name, parent);
            n->add<RectTransform>().sizeDelta = {200, 100};
            n->add<Image>().color = {0.1f, 0, 0, 1};
            if (std::string(name) != "leaf")
                parent = n;
        }
        Node label = engine.createNode("label", parent); // beside the leaf
        label->add<RectTransform>().sizeDelta = {200, 100};
        label->add<Text>().text = "a";
        frame(); // laid out and built
        frame();
    }
    // One frame, then the kept list brought up to date; answers whether it changed.
    bool frame() {
        engine.step(0.02f);
        return list.update(engine, *engine.mainCamera(), 1080, 1920, {0, 0, 1080, 1920});
    }
    RenderList fresh() {
        detail::QuietReads quiet(engine.drawChanges()); // looking must not count as a change
        RenderList out;
        RenderListBuilder().build(engine, *engine.mainCamera(), 1080, 1920, {0, 0, 1080, 1920}, out);
        return out;
    }
    Node at(const char* path) { return engine.findPath(std::string("Canvas/panel/row/") + path); }

    std::unique_ptr<Engine> owned = engine::makeEngine();
    Engine& engine = *owned;
    FrameRenderList list;
};

TEST(FrameRenderList, AFrameAtRestWalksNoNode) {
    KeptList t;
    const std::size_t builds = t.list.builds();
    Node card = t.at("card");
    card->setLocalPosition(card->localPosition()); // where it is already
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(t.frame());
    EXPECT_EQ(t.list.builds(), builds);
    EXPECT_EQ(t.list.list(), t.fresh());
}

TEST(FrameRenderList, AWriteThroughAPointerKeptFromAnEarlierFrameShowsWithinASecond) {
    KeptList t;
    Image* kept = t.at("card/leaf")->get<Image>();
    t.frame();
    kept->color.r = 0.9f; // not reached again: not seen as a change
    int frames = 0;
    while (t.list.list() != t.fresh() && frames < 60) {
        t.frame();
        ++frames;
    }
    // Built last at the frame before the write; a second of frames of 0.02 s after that one.
    EXPECT_LE(frames, 51);
}

TEST(FrameRenderList, AChangeDeepInATreeAtRestShowsOnTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void(KeptList&)> change;
    };
    const Case cases[] = {
        {"colour through get", [](KeptList& t) { t.at("card/leaf")->get<Image>()->color.r = 0.9f; }},
        {"text through require", [](KeptList& t) { t.at("card/label")->require<Text>().text = "b"; }},
        {"through the component list",
         [](KeptList& t) {
             for (const auto& c : t.at("card/leaf")->components())
                 if (auto* img = dynamic_cast<Image*>(c.get()))
                     img->enabled = false;
         }},
        {"hidden", [](KeptList& t) { t.at("card")->setActive(false); }},
        {"moved with its parent",
         [](KeptList& t) {
             t.at("")->setLocalPosition({30, 0, 0});
         }},
        {"order among siblings", [](KeptList& t) { t.at("card/label")->setAsFirstSibling(); }},
        {"destroyed", [](KeptList& t) { t.at("card/leaf")->destroy(); }},
        {"camera colour",
         [](KeptList& t) {
             t.engine.mainCamera()->backgroundColor = {1, 1, 0, 1};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeptList t;
        const RenderList before = t.list.list();
        c.change(t);
        EXPECT_TRUE(t.frame());
        EXPECT_EQ(t.list.list(), t.fresh());
        EXPECT_NE(t.list.list(), before);
        EXPECT_FALSE(t.frame()) << "at rest again";
        EXPECT_EQ(t.list.list(), t.fresh());
    }
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST(ChangedArea, BoxesWhatDiffersWhereItWasAndWhereItIs) {
    // Command r lies over the pixels r*10 .. r*10+5 across, wherever it stands in its list.
    auto list = [](std::vector<float> reds, std::vector<PixelRect>& bounds) {
        RenderList l;
        for (float r : reds) {
            DrawCommand c;
            c.image.color = {r, 0, 0, 1};
            l.commands.push_back(c);
            bounds.push_back({r * 10, 0, 5, 5});
        }
        return l;
    };
    struct Case {
        const char* what;
        std::vector<float> before, after;
        PixelRect area;
    };
    const Case cases[] = {
        {"alike", {1, 2, 3}, {1, 2, 3}, {}},
        {"one of the same count", {1, 2, 3, 4}, {1, 2, 9, 4}, {30, 0, 65, 5}},
        {"two far apart", {1, 2, 3, 4}, {9, 2, 3, 8}, {10, 0, 85, 5}},
        {"one more in the middle", {1, 2, 3}, {1, 9, 2, 3}, {90, 0, 5, 5}},
        {"the last gone", {1, 2, 3}, {1, 2}, {30, 0, 5, 5}},
        {"all new", {1, 2}, {5, 6, 7}, {10, 0, 65, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PixelRect> was, is;
        const RenderList a = list(c.before, was), b = list(c.after, is);
        EXPECT_EQ(changedArea(a, was, b, is), c.area);
    }
}

} // namespace
} // namespace engine
