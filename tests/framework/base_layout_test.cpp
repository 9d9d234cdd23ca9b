// Screen filling, view corners, sizes, placement, life bars and scroll views of Base, on the reference
// portrait screen (1080 x 1920) with an orthographic size of 5: the view is 5.625 x 10 units.
#include "base_probe.h"
#include "support/game_fixture.h"

#include <gmock/gmock.h>

using basetest::Probe;
using engine::Node;

namespace {

// With the camera at x = 0, the side edges of the view lie at plus and minus this value. It is an
// exact binary fraction (45/16), so border cases can be tested without rounding noise.
constexpr float kHalfW = 2.8125f; // 5 * 1080 / 1920

// Fixture for the layout helpers. SetUp leaves one started probe in an otherwise minimal scene; a
// test builds its own nodes, calls helpers on the probe, and reads the result back from the nodes'
// transforms.
class BaseLayout : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        basetest::registerProbe();
        loadScene("test_base_min");
        probe = &addProbe("Probe", Node{});
        // The probe starts in this frame, which fills its cached camera and canvas nodes before a
        // test calls any helper.
        frames(1);
    }
    Probe& addProbe(const std::string& name, Node parent) {
        Node n = eng->createNode(name, parent);
        return n->addScript<Probe>();
    }
    Node spriteNode(const std::string& name, const std::string& sprite, glm::vec3 at) {
        Node n = eng->createNode(name);
        n->add<engine::SpriteRenderer>().sprite = eng->resources().loadSprite(sprite);
        n->setPosition(at);
        return n;
    }
    Node uiNode(const std::string& name, Node parent, glm::vec2 size) {
        Node n = eng->createNode(name, parent);
        n->add<engine::RectTransform>().sizeDelta = size;
        return n;
    }

    Probe* probe = nullptr;
};

void expectVec(glm::vec3 got, glm::vec3 want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
}

// Each axis is scaled on its own: 5.625 / 4 = 1.40625 across and 10 / 8 = 1.25 up. The camera is
// moved off the origin to show that the node takes the camera's x and y and gets depth 0.
TEST_F(BaseLayout, FillScreenStretchesTheSpriteOverThePortraitView) {
    find("Main Camera")->setPosition({1, 2, -10});
    // A sprite 400 x 800 pixels at 100 per unit has the extents (2, 4).
    Node bg = spriteNode("jimen", "test/base_box", {7, 7, 3});
    probe->FillScreen(bg);
    expectVec(bg->localScale(), {10.f / 1920.f * 1080.f / 4.f, 10.f / 8.f, 0.f});
    expectVec(bg->localScale(), {1.40625f, 1.25f, 0.f});
    expectVec(bg->position(), {1, 2, 0});

    // The factor multiplies the fill size, not the scale left by the previous call: 1.40625 * 2 =
    // 2.8125 and 1.25 * 2 = 2.5.
    probe->FillScreen(bg, 2);
    expectVec(bg->localScale(), {2.8125f, 2.5f, 0.f});

    // Starting from 3 on every axis shows which one each call leaves alone. The width version also
    // widens by 1.3, the height version adds no factor, and both set the z scale to 0.
    bg->setLocalScale({3, 3, 3});
    probe->FillScreenWidth(bg);
    expectVec(bg->localScale(), {1.40625f * 1.3f, 3.f, 0.f});
    bg->setLocalScale({3, 3, 3});
    probe->FillScreenHeight(bg);
    expectVec(bg->localScale(), {3.f, 1.25f, 0.f});

    bg->setLocalScale({1, 1, 1});
    probe->FillScreen(std::string("jimen"));
    expectVec(bg->localScale(), {1.40625f, 1.25f, 0.f});
}

// One factor serves all three axes, the smaller of 5.625 / 4 and 10 / 8, so the 4 x 8 sprite ends
// up 5 x 10 and keeps its proportions.
TEST_F(BaseLayout, FillScreenDochiFitsInsideTheViewAndIsSteadyOnASecondCall) {
    Node bg = spriteNode("bg", "test/base_box", {0, 0, 0});
    probe->FillScreenDochi(bg);
    // 8 of 10 units high limits before 4 of 5.625 wide.
    expectVec(bg->localScale(), {1.25f, 1.25f, 1.25f});
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Sprite Width: 4"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Screen Height: 10"));
    // The sprite is now drawn 10 units high. Dividing the view by that drawn height would give 10
    // / 10 = 1, so the second call shows that the current scale is taken out of the measurement.
    probe->FillScreenDochi(bg);
    expectVec(bg->localScale(), {1.25f, 1.25f, 1.25f});
}

// Each corner call returns the point and also writes it to a static field of Base, so both are
// checked. The two corners differ in depth by 1, but depth plays no part in the inside test: the
// border point at z = 42 still counts as inside.
TEST_F(BaseLayout, ViewCornersAreStoredAndBorderPointsCountAsInside) {
    expectVec(probe->CamLeftBottom(), {-kHalfW, -5.f, -10.f});
    expectVec(game::Base::camLeftBottom, {-kHalfW, -5.f, -10.f});
    expectVec(probe->CamRightTop(), {kHalfW, 5.f, -9.f});
    expectVec(game::Base::camRightTop, {kHalfW, 5.f, -9.f});

    struct Case {
        glm::vec3 p;
        bool in;
    };
    const Case cases[] = {
        {{kHalfW, 5.f, 42.f}, true},          {{-kHalfW, -5.f, 0.f}, true}, {{0.f, 0.f, 0.f}, true},
        {{kHalfW + 0.001f, 0.f, 0.f}, false}, {{0.f, -5.001f, 0.f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(probe->ifCameraIn(c.p), c.in) << c.p.x << "," << c.p.y;
}

TEST_F(BaseLayout, WindowOutDestryKeepsANodeExactlyOneUnitOut) {
    // Unit sprites (1 x 1); the first of each pair has its near edge exactly 1 unit outside the view.
    struct Case {
        const char* name;
        glm::vec3 at;
        bool kept;
    };
    const Case cases[] = {
        {"right exact", {kHalfW + 1.5f, 0, 0}, true},
        {"right beyond", {kHalfW + 1.501f, 0, 0}, false},
        {"top exact", {0, 6.5f, 0}, true},
        {"top beyond", {0, 6.501f, 0}, false},
        {"left exact", {-kHalfW - 1.5f, 0, 0}, true},
        {"left beyond", {-kHalfW - 1.501f, 0, 0}, false},
        {"bottom exact", {0, -6.5f, 0}, true},
        {"bottom beyond", {0, -6.501f, 0}, false},
    };
    std::vector<Node> nodes;
    for (const Case& c : cases) {
        Node n = spriteNode(c.name, "test/base_unit", c.at);
        // WindowOutDestry judges the node its own script sits on, so each sprite needs a Probe of
        // its own.
        n->addScript<Probe>();
        nodes.push_back(n);
    }
    frames(1);
    for (const Node& n : nodes)
        n->script<Probe>()->WindowOutDestry();
    // The removal is complete only after another frame; a handle to a destroyed node then converts
    // to false, which the loop below compares with the expectation.
    frames(1);
    for (std::size_t k = 0; k < nodes.size(); ++k)
        EXPECT_EQ(static_cast<bool>(nodes[k]), cases[k].kept) << cases[k].name;
}

// Growing from 400 to 1920 adds 1520, half of it above the centre. Lowering the node by 760
// cancels that: the top edge was at 20 + 200 = 220 and is now at -740 + 960 = 220. Width is kept
// and depth becomes 0.
TEST_F(BaseLayout, SetDisplaySizeTakesTheCanvasHeightAndKeepsTheTopEdge) {
    Node panel = uiNode("Panel", find("Canvas"), {300, 400});
    panel->setLocalPosition({10, 20, 5});
    probe->SetDisplaySize(panel);
    EXPECT_FLOAT_EQ(panel->get<engine::RectTransform>()->sizeDelta.y, 1920.f);
    EXPECT_FLOAT_EQ(panel->get<engine::RectTransform>()->sizeDelta.x, 300.f);
    expectVec(panel->localPosition(), {10, 20 - 760, 0});

    // The second argument divides the canvas height: 1920 / 2 = 960. The logged value is old
    // height minus new, 400 - 960 = -560, and half of it is the shift in y.
    Node half = uiNode("Half", find("Canvas"), {300, 400});
    probe->SetDisplaySize(half, 2.f);
    EXPECT_FLOAT_EQ(half->get<engine::RectTransform>()->sizeDelta.y, 960.f);
    expectVec(half->localPosition(), {0, -280, 0});
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "fy3>-560"));

    // A divisor of 0 changes nothing at all, not even the depth, which the other calls set to 0.
    Node kept = uiNode("Kept", find("Canvas"), {300, 400});
    kept->setLocalPosition({1, 2, 3});
    probe->SetDisplaySize(kept, 0.f);
    EXPECT_FLOAT_EQ(kept->get<engine::RectTransform>()->sizeDelta.y, 400.f);
    expectVec(kept->localPosition(), {1, 2, 3});

    // The rate multiplies the canvas height, 1920 * 0.25 = 480. Unlike SetDisplaySize,
    // SetHeightCanvasRate does not move the node, so the rectangle grows around its position.
    EXPECT_FLOAT_EQ(probe->GetHeightCanvasRate(0.25f), 480.f);
    probe->SetHeightCanvasRate(kept, 0.5f);
    EXPECT_FLOAT_EQ(kept->get<engine::RectTransform>()->sizeDelta.y, 960.f);
    expectVec(kept->localPosition(), {1, 2, 3});
}

// The three size methods agree on an unscaled rectangle and part ways on a scaled sprite, so they
// can't be exchanged freely. Different scales for x and y would also reveal swapped axes.
TEST_F(BaseLayout, SizesOfUiRectanglesAndSprites) {
    Node rect = uiNode("Rect", find("Canvas"), {120, 80});
    for (glm::vec3 s : {probe->Size(rect), probe->Size2(rect), probe->ObjSize(rect)})
        expectVec(s, {120, 80, 0});

    Node sprite = spriteNode("Sprite", "test/base_unit", {0, 0, 0});
    sprite->setLocalScale({2, 3, 1});
    expectVec(probe->Size(sprite), {2, 3, 0});    // drawn
    expectVec(probe->Size2(sprite), {1, 1, 0});   // the sprite's own
    expectVec(probe->ObjSize(sprite), {4, 9, 0}); // drawn times the scale again
}

// The 1 x 1 sprite is centred on (1, 1), so its corners lie 0.5 away on each axis. SpritePos
// returns nothing here; it stores two opposite corners in the probe's fields.
TEST_F(BaseLayout, SpriteCornersAndSpritePos) {
    Node sprite = spriteNode("Sprite", "test/base_unit", {1, 1, 0});
    expectVec(probe->GetSpriteTopLeftPosition(sprite), {0.5f, 1.5f, 0});
    expectVec(probe->GetSpriteTopRightPosition(sprite), {1.5f, 1.5f, 0});
    expectVec(probe->GetSpriteBottomLeftPosition(sprite), {0.5f, 0.5f, 0});
    expectVec(probe->GetSpriteBottomRightPosition(sprite), {1.5f, 0.5f, 0});

    probe->SpritePos(sprite);
    expectVec(probe->SpriteLeftTop, {0.5f, 1.5f, 0});
    expectVec(probe->SpriteRightBottom, {1.5f, 0.5f, 0});

    // A node without a sprite leaves the corners of the previous call in place, so the fields can
    // describe an earlier node.
    probe->SpritePos(eng->createNode("Bare"));
    expectVec(probe->SpriteLeftTop, {0.5f, 1.5f, 0});
}

// The direction differs by call: SetPosi with a node moves the probe to it, SetPosiTrg moves the
// node to the probe, and with two names the second node moves to the first.
TEST_F(BaseLayout, PlacementCopiesXAndYAndZeroesDepth) {
    Node a = eng->createNode("PosA");
    a->setPosition({3, -2, 9});
    Node b = eng->createNode("PosB");
    b->setPosition({-1, -1, -1});
    probe->SetPosi(a);
    expectVec(probe->self().position(), {3, -2, 0});
    // The probe leaves PosA's position first, so that the next check can tell the probe's position
    // from PosA's.
    probe->self().setPosition({4, 4, 4});
    probe->SetPosiTrg(b);
    expectVec(b->position(), {4, 4, 0});
    probe->SetPosi("PosA", "PosB");
    expectVec(b->position(), {3, -2, 0});
    expectVec(probe->GetPosi(a), {3, -2, 0});
    // An empty handle yields the zero vector, which can't be told apart from a node at the origin.
    expectVec(probe->GetPosi(Node{}), {0, 0, 0});
}

// A second device with the same seed predicts the numbers. RanVec must use exactly two draws, x
// then y, and RandomCanvasPosition the next two; an extra or swapped draw shifts everything after
// it.
TEST_F(BaseLayout, RandomPointsDrawXBeforeY) {
    engine::Device reference;
    reference.seed(7);
    const float dx = reference.range(-2.f, 2.f);
    const float dy = reference.range(-2.f, 2.f);
    const float cx = reference.range(-kHalfW, kHalfW);
    const float cy = reference.range(-5.f, 5.f);

    Node n = eng->createNode("Spot");
    n->setLocalPosition({1, 1, 5});
    // Seeded directly before the calls, because any draw in between would move the sequence away
    // from the reference.
    device().seed(7);
    expectVec(probe->RanVec(n, 2.f), {1 + dx, 1 + dy, 0});
    const glm::vec2 p = probe->RandomCanvasPosition();
    EXPECT_FLOAT_EQ(p.x, cx);
    EXPECT_FLOAT_EQ(p.y, cy);
}

// The first call takes the bar's scale (2, 3) as the full size: 5 / 10 * 2 = 1. Later calls start
// from that kept size, not from the current scale, so the 9s written in between vanish and 15 of
// 10 gives 1.5 * 2 = 3.
TEST_F(BaseLayout, LifeBarScalesFromTheFirstSeenWidth) {
    Node bar = eng->createNode("Bar");
    bar->setLocalScale({2, 3, 1});
    probe->LifeBar(bar, 5, 10);
    expectVec(bar->localScale(), {1, 3, 0});
    bar->setLocalScale({9, 9, 9});
    probe->LifeBar(bar, 10, 10);
    expectVec(bar->localScale(), {2, 3, 0});
    probe->LifeBar(bar, 0, 10);
    expectVec(bar->localScale(), {0, 3, 0});
    probe->LifeBar(bar, 15, 10); // not clamped
    expectVec(bar->localScale(), {3, 3, 0});
    bar->setLocalScale({5, 5, 5});
    probe->LifeBar(bar, 3, 0); // no full value: the bar stays
    expectVec(bar->localScale(), {5, 5, 5});
}

// Fixture for vertical scrolling: a 400-high view over 1000-high content leaves 600 units to
// scroll. A normalized position of 1 is the top and 0 the bottom.
class BaseScroll : public BaseLayout {
protected:
    void SetUp() override {
        BaseLayout::SetUp();
        view = uiNode("View", find("Canvas"), {300, 400});
        content = uiNode("Content", view, {300, 1000});
        auto& sr = view->add<engine::ScrollRect>();
        sr.content = content;
        sr.horizontal = false;
    }
    // Rows get no positions of their own; the expected scroll values follow from the number of
    // rows and the index alone.
    void rows(int n) {
        for (int k = 0; k < n; ++k)
            uiNode("Row" + std::to_string(k), content, {300, 100});
    }
    engine::ScrollRect& scroll() { return view->require<engine::ScrollRect>(); }

    Node view;
    Node content;
};

// The row's middle as a share of the content, less half the view's share (400 / 1000 / 2 = 0.2),
// is divided by the share that can scroll, 0.6. Row 5 gives 0.35 / 0.6, so v is about 0.417. Row 0
// gives a negative share and row 9 gives 1.25, so they are clamped to the top and bottom.
TEST_F(BaseScroll, ScrollViewContentsPosiSetCentresTheRowClamped) {
    rows(10);
    struct Case {
        int index;
        float v;
    };
    // v = 1 - ((index + 0.5) / 10 - 0.2) / 0.6
    const Case cases[] = {{0, 1.f}, {9, 0.f}, {5, 1.f - 0.35f / 0.6f}, {2, 1.f - 0.05f / 0.6f}};
    for (const Case& c : cases) {
        probe->ScrollViewContentsPosiSet(view, content, c.index);
        EXPECT_NEAR(scroll().verticalNormalizedPosition(), c.v, 1e-4) << "row " << c.index;
    }
}

// Both cases would otherwise divide by zero: first the row count is 0, then the scrollable share
// is 1 - 400 / 400 = 0. The content must not move at all, and an empty view must not throw.
TEST_F(BaseScroll, ScrollViewContentsPosiSetLeavesThePositionWhenThereIsNothingToScroll) {
    const glm::vec3 before = content->localPosition();
    probe->ScrollViewContentsPosiSet(view, content, 3); // no rows
    EXPECT_EQ(content->localPosition(), before);
    rows(10);
    content->require<engine::RectTransform>().sizeDelta.y = 400; // fits exactly
    probe->ScrollViewContentsPosiSet(view, content, 3);
    EXPECT_EQ(content->localPosition(), before);
    EXPECT_NO_THROW(probe->ScrollViewContentsPosiSet(Node{}, content, 3));
}

// Fixture for horizontal scrolling: 1500 units of content in a 500-wide view leave 1000 to scroll.
class BaseHorizontalScroll : public BaseLayout {
protected:
    void SetUp() override {
        BaseLayout::SetUp();
        // Outside the canvas, so its scale adds no rounding to the measured widths.
        view = uiNode("HView", Node{}, {500, 100});
        content = uiNode("HContent", view, {1500, 100});
        item = uiNode("Item", content, {100, 100});
        auto& sr = view->add<engine::ScrollRect>();
        sr.content = content;
        sr.vertical = false;
    }
    engine::ScrollRect& scroll() { return view->require<engine::ScrollRect>(); }

    Node view, content, item;
};

// GetPosX takes off half the item's width: -1150 - 50 = -1200. The sum is then 1500 - 1200 + 50 -
// 250 = 100, which over 1000 gives 0.1.
TEST_F(BaseHorizontalScroll, ScrollToCoreWidthWeightsTheItemAndTheViewport) {
    item->setLocalPosition({-1150, 0, 0});
    EXPECT_FLOAT_EQ(probe->GetPosX(item), -1200.f);
    // (1500 - 1200 + 100 * 0.5 - 500 * 0.5) / (1500 - 500)
    EXPECT_FLOAT_EQ(probe->ScrollToCoreWidth(&scroll(), item, 0.5f), 0.1f);
    // The value is not only returned but also applied to the scroll view, within the rounding of
    // reading it back.
    EXPECT_NEAR(scroll().horizontalNormalizedPosition(), 0.1f, 1e-4);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "contentW>=1500"));

    // With the item at 0, GetPosX is -50 and the weight 0 drops both width terms: 1450 / 1000 =
    // 1.45, limited to 1.
    item->setLocalPosition({0, 0, 0});
    EXPECT_FLOAT_EQ(probe->ScrollToCoreWidth(&scroll(), item, 0.f), 1.f); // clamped
}

TEST_F(BaseHorizontalScroll, ScrollToCoreWidthSetsNothingWithoutRoomToScroll) {
    const glm::vec3 before = content->localPosition();
    for (float width : {400.f, 500.f}) {
        // Cleared on each turn, so a line logged for one width can't answer for the next.
        log.clear();
        content->require<engine::RectTransform>().sizeDelta.x = width;
        EXPECT_EQ(probe->ScrollToCoreWidth(&scroll(), item, 0.5f), 0.f) << width;
        EXPECT_EQ(content->localPosition(), before) << width;
        // Narrower content returns before the log line; equal widths log it, then refuse to divide.
        EXPECT_EQ(log.contains("contentW>="), width == 500.f) << width;
    }
    // A null scroll view also gives 0. Since 0 is a valid position too, the result alone does not
    // tell a caller whether anything was scrolled.
    EXPECT_EQ(probe->ScrollToCoreWidth(nullptr, item, 0.5f), 0.f);
}

} // namespace
