// UI layout: rectangles resolved from anchors, pivot, anchored position and size delta; the canvas
// filling the camera view at 1920 units high; scroll view normalised positions.
#include "platform/compose/engine_setup.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/render/render_components.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_components.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Fixture with a camera ten units back from the origin and a canvas to hang nodes under. SetUp
// does not step the engine. Only the canvas test does that and reads the canvas's own size, while
// the others give a parent node a fixed size, so their expected numbers do not depend on the
// screen.
class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        Node cam = engine.createNode("Main Camera");
        cam->add<Camera>();
        cam->setPosition({0, 0, -10});
        canvas = engine.createNode("Canvas");
        canvas->add<RectTransform>();
        canvas->add<Canvas>();
    }
    Node rectNode(const std::string& name, Node parent) {
        Node n = engine.createNode(name, parent);
        n->add<RectTransform>();
        return n;
    }
    // Members are initialised in the order they are declared, so this owner must stay above the
    // reference below, which binds to the engine it holds.
    std::unique_ptr<Engine> owned = engine::makeEngine();
    Engine& engine = *owned;
    Node canvas;
};

TEST_F(Layout, RectanglesResolveInTheirParent) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect inParent; // x, y (minimum corner, y up), width, height in the parent's space
    };
    // Size is the anchors' span of the parent plus sizeDelta, and the pivot sits at
    // anchoredPosition from its anchor point. For "row across" the width is 1000 - 100 = 900 and
    // the height 0 + 60; the pivot is at (0, 100), halfway up, so the minimum corner is (-450,
    // 70). For "top-left corner" the pivot is at (-500 + 10, 400 - 20) = (-490, 380), and being
    // the top edge it puts the minimum y at 280.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-500, -400, 1000, 800}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {-490, -380, 980, 760}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {200, 100}, {10, -20}, {-490, 280, 200, 100}},
        {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {50, 50}, {-5, 5}, {445, -395, 50, 50}},
        {"row across", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-100, 60}, {0, 100}, {-450, 70, 900, 60}},
        {"pivot at its corner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0, 0}, {0, 0, 100, 100}},
    };
    Node parent = rectNode("parent", canvas);
    // The anchors stay at their defaults, and the expected numbers rely on sizeDelta then being
    // the parent's whole size, centred on its origin.
    parent->require<RectTransform>().sizeDelta = {1000, 800};
    for (const Case& c : cases) {
        Node n = rectNode(c.what, parent);
        auto& rt = n->require<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.sizeDelta = c.sizeDelta;
        // The position goes in last, after the anchors, pivot and size it is measured against.
        rt.setAnchoredPosition(c.anchoredPosition);
        const Rect r = rt.rect();
        const glm::vec2 lp{n->localPosition()};
        // rect() is measured from the node's own pivot, so the local position is added to bring it
        // into the parent's space. For the top-left case (0, -100) plus (-490, 380) gives the
        // minimum corner (-490, 280).
        EXPECT_EQ((Rect{lp.x + r.x, lp.y + r.y, r.width, r.height}), c.inParent) << c.what;
        // The same answer must come from the plain numbers alone, without a node, so the static
        // calculation and the node's layout cannot drift apart.
        EXPECT_EQ(RectTransform::rectInParent(rt.parentRect(), c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta,
                                              c.anchoredPosition),
                  c.inParent)
            << c.what;
        // The offset has to survive the round trip through the node's position.
        EXPECT_EQ(rt.anchoredPosition(), c.anchoredPosition) << c.what;
    }
}

TEST_F(Layout, CanvasIs1920HighAndFillsTheViewAtAnyAspect) {
    // The first two screens share an aspect and differ only in pixels, so both give a canvas 1080
    // wide. The third is 0.625 wide for its height and gives 1200.
    for (glm::ivec2 screen : {glm::ivec2(1080, 1920), glm::ivec2(540, 960), glm::ivec2(1200, 1920)}) {
        engine.device().setScreenSize(screen.x, screen.y);
        // The canvas takes its size during a frame, so a step must come between changing the
        // screen and reading the rectangle.
        engine.step(0.02f);
        const float aspect = static_cast<float>(screen.x) / screen.y;
        const Rect r = canvas->require<RectTransform>().rect();
        EXPECT_FLOAT_EQ(r.height, 1920.0f);
        EXPECT_NEAR(r.width, 1920.0f * aspect, 1e-3f);

        // A corner anchor lands on the view's corner in the world.
        Node corner = rectNode("corner", canvas);
        auto& rt = corner->require<RectTransform>();
        // Anchors and pivot all at (1, 1) with no offset pin the node's top-right corner to the
        // canvas's top-right corner.
        rt.anchorMin = rt.anchorMax = rt.pivot = {1, 1};
        rt.sizeDelta = {100, 100};
        rt.setAnchoredPosition({0, 0});
        glm::vec3 c[4];
        rt.worldCorners(c);
        const Rect view = engine.mainCamera()->worldView();
        // Corner 2 is the top-right one. Corner 0, read below, lies on the bottom edge, 100 canvas
        // units lower: 5 - 0.52 = 4.48 in the world.
        EXPECT_NEAR(c[2].x, view.xMax(), 1e-4f);
        EXPECT_NEAR(c[2].y, view.yMax(), 1e-4f);
        EXPECT_NEAR(c[0].y, 5.0f - 100 * 10.0f / 1920, 1e-4f) << "100 canvas units of a 10-unit view";
        // Each pass makes its own corner, so this one goes before the next screen size.
        corner->destroy();
    }
}

TEST_F(Layout, ScrollViewNormalisedPositions) {
    Node view = rectNode("view", canvas);
    view->require<RectTransform>().sizeDelta = {300, 400};
    Node content = rectNode("content", view);
    auto& crt = content->require<RectTransform>();
    crt.sizeDelta = {900, 1000};
    auto& sr = view->add<ScrollRect>();
    sr.content = content;
    struct Case {
        float v, h;
        float contentTop, contentLeft; // content edges in the view's space (view spans ±150, ±200)
    };
    // The content overflows the view by 600 both ways (1000 - 400 and 900 - 300). Vertical 1
    // aligns the top edges at 200, and 0 aligns the bottoms, which lifts the top to 800.
    // Horizontal 0 aligns the left edges at -150, and 1 aligns the right ones, at 150 - 900 =
    // -750. Halfway moves 300 each way.
    for (const Case& c : {Case{1, 0, 200, -150}, Case{0, 1, 800, -750}, Case{0.5f, 0.5f, 500, -450}}) {
        sr.setVerticalNormalizedPosition(c.v);
        sr.setHorizontalNormalizedPosition(c.h);
        const Rect r = sr.contentRect();
        EXPECT_NEAR(r.yMax(), c.contentTop, 1e-3f) << "v " << c.v;
        EXPECT_NEAR(r.xMin(), c.contentLeft, 1e-3f) << "h " << c.h;
        EXPECT_NEAR(sr.verticalNormalizedPosition(), c.v, 1e-5f);
        EXPECT_NEAR(sr.horizontalNormalizedPosition(), c.h, 1e-5f);
    }
    sr.setVerticalNormalizedPosition(1.5f);
    EXPECT_NEAR(sr.verticalNormalizedPosition(), 1.0f, 1e-5f) << "clamped";
}

TEST_F(Layout, ACopyInAWiderParentKeepsItsChildrenOnTheirAnchors) {
    // A row stretched across its parent, laid out where that parent has no width (as a template's
    // root is), then copied into a 1000-wide list: its children must follow their anchors.
    Node narrow = rectNode("narrow", canvas);
    // With no width here, the row is 0 wide too, and a child such as "left part" works out at 0 -
    // 170, a negative width. None of that may carry over into the copy.
    narrow->require<RectTransform>().sizeDelta = {0, 400};
    Node row = rectNode("row", narrow);
    auto& rrt = row->require<RectTransform>();
    rrt.anchorMin = {0, 1};
    rrt.anchorMax = {1, 1};
    rrt.pivot = {0.5f, 1};
    rrt.sizeDelta = {0, 120};
    struct Child {
        const char* name;
        glm::vec2 anchorMin, anchorMax, sizeDelta, anchoredPosition;
        float left, right; // edges in the copied row's space (the row spans -500 .. 500)
    };
    // In the 1000-wide row "left part" spans 600 - 170 = 430. Its anchors' middle is at -200, so
    // the offset of 150 puts its centre at -50 and its edges at -265 and 165. The pivot is never
    // set, and these edges count on a central default.
    const Child children[] = {
        {"left corner", {0, 0.5f}, {0, 0.5f}, {110, 90}, {80, 0}, -475, -365},
        {"left part", {0, 0}, {0.6f, 1}, {-170, -20}, {150, 0}, -265, 165},
        {"right part", {0.6f, 0}, {1, 1}, {-130, -20}, {-40, 0}, 125, 395},
        {"right corner", {1, 0.5f}, {1, 0.5f}, {80, 96}, {-60, 0}, 400, 480},
    };
    for (const Child& c : children) {
        auto& rt = rectNode(c.name, row)->require<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.sizeDelta = c.sizeDelta;
        rt.setAnchoredPosition(c.anchoredPosition);
    }
    Node list = rectNode("list", canvas);
    list->require<RectTransform>().sizeDelta = {1000, 800};

    // No frame is stepped after the copy, so its layout has to be right as soon as instantiate
    // returns.
    Node copy = engine.instantiate(row, list);
    EXPECT_FLOAT_EQ(copy->require<RectTransform>().size().x, 1000);
    for (const Child& c : children) {
        Node n = copy->findChild(c.name);
        const auto& rt = n->require<RectTransform>();
        // The edge depends on the node's position as well as its size. "left corner" sits at x 80
        // in the zero-width row but must sit at -420 in the copy; keeping the old position would
        // put its left edge at 25 instead of -475.
        EXPECT_NEAR(n->localPosition().x + rt.rect().xMin(), c.left, 1e-3f) << c.name;
        EXPECT_NEAR(n->localPosition().x + rt.rect().xMax(), c.right, 1e-3f) << c.name;
        EXPECT_NEAR(rt.anchoredPosition().x, c.anchoredPosition.x, 1e-3f) << c.name;
    }
}

} // namespace
} // namespace engine
