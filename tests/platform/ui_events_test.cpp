// Pointer and keyboard events for the UI: hit tests with overlapping elements, bubbling to the
// nearest handler, button clicks (and non-interactable buttons), drag and drop, scroll views
// dragged, flicked and clamped, and typing into a focused input field.
#include "platform/compose/engine_setup.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"
#include "platform/render/render_components.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<std::string> gLog;

class PointerLog : public SceneScript {
public:
    void onPointerDown(const PointerEvent&) override { gLog.push_back(node()->name() + ":down"); }
    void onPointerUp(const PointerEvent&) override { gLog.push_back(node()->name() + ":up"); }
    void onPointerClick(const PointerEvent&) override { gLog.push_back(node()->name() + ":click"); }
};

class DragLog : public SceneScript {
public:
    void onBeginDrag(const PointerEvent&) override { gLog.push_back(node()->name() + ":begin"); }
    void onDrag(const PointerEvent& e) override {
        if (gLog.empty() || gLog.back() != node()->name() + ":drag")
            gLog.push_back(node()->name() + ":drag");
        lastWorld = e.worldPosition;
    }
    void onEndDrag(const PointerEvent&) override { gLog.push_back(node()->name() + ":end"); }
    glm::vec3 lastWorld{0};
};

class DropLog : public SceneScript {
public:
    void onDrop(const PointerEvent& e) override {
        gLog.push_back(node()->name() + ":drop<-" +
                       (e.pointerDrag ? e.pointerDrag->name() : std::string("?")));
    }
};

// Takes no pointer hooks of its own: events pass it by on their way up.
class Bystander : public SceneScript {};

class Picker : public SceneScript {
public:
    void Pick(int v) { picked.push_back(v); }
    std::vector<int> picked;
};

// 1080 x 1920 screen: a screen pixel is one canvas unit, the canvas centre at pixel (540, 960).
class Ui : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptRegistry& registry = ScriptRegistry::instance();
        registry.add<PointerLog>("UiTestPointerLog");
        registry.add<DragLog>("UiTestDragLog");
        registry.add<DropLog>("UiTestDropLog");
        registry.add<Bystander>("UiTestBystander");
        registry.add<Picker>("UiTestPicker", [](auto& c) { c.method("Pick", &Picker::Pick); });
        gLog.clear();
        Node cam = engine.createNode("Main Camera");
        cam->add<Camera>();
        cam->setPosition({0, 0, -10});
        canvas = engine.createNode("Canvas");
        canvas->add<RectTransform>();
        canvas->add<Canvas>();
    }

    Node element(const std::string& name, Node parent, glm::vec2 size, glm::vec2 pos) {
        Node n = engine.createNode(name, parent ? parent : canvas);
        auto& rt = n->add<RectTransform>();
        rt.sizeDelta = size;
        rt.setAnchoredPosition(pos);
        n->add<Image>();
        return n;
    }

    // A 600 x 400 view at the centre over a 1000-high list, its top at the view's top.
    ScrollRect& scrollList() {
        Node view = element("view", {}, {600, 400}, {0, 0});
        Node content = engine.createNode("content", view);
        auto& crt = content->add<RectTransform>();
        crt.anchorMin = crt.anchorMax = crt.pivot = {0.5f, 1.0f};
        crt.sizeDelta = {600, 1000};
        crt.setAnchoredPosition({0, 0});
        auto& sr = view->add<ScrollRect>();
        sr.content = content;
        return sr;
    }

    // Canvas units (origin at the canvas centre) to screen pixels.
    static glm::vec2 px(glm::vec2 canvasPos) { return canvasPos + glm::vec2(540, 960); }

    void tap(glm::vec2 at) { press(at), release(at); }
    void press(glm::vec2 at) { engine.input().pointerDown(px(at)), engine.step(0.02f); }
    void move(glm::vec2 at) { engine.input().pointerMove(px(at)), engine.step(0.02f); }
    void release(glm::vec2 at) { engine.input().pointerUp(px(at)), engine.step(0.02f); }
    void drag(glm::vec2 from, glm::vec2 to, int steps = 5) {
        press(from);
        for (int i = 1; i <= steps; ++i)
            move(from + (to - from) * (static_cast<float>(i) / steps));
        release(to);
    }

    std::unique_ptr<Engine> owned = engine::makeEngine();
    Engine& engine = *owned;
    Node canvas;
};

TEST_F(Ui, TopMostRaycastTargetGetsDownAndUp) {
    Node below = element("below", {}, {400, 400}, {0, 0});
    Node above = element("above", {}, {200, 200}, {100, 100}); // later sibling: drawn on top
    below->addScript<PointerLog>();
    above->addScript<PointerLog>();
    tap({150, 150});
    tap({-150, -150});
    EXPECT_EQ(gLog, (std::vector<std::string>{"above:down", "above:up", "above:click", "below:down",
                                              "below:up", "below:click"}));

    gLog.clear();
    above->require<Image>().raycastTarget = false; // lets rays through to what lies below
    tap({150, 150});
    EXPECT_EQ(gLog, (std::vector<std::string>{"below:down", "below:up", "below:click"}));
}

TEST_F(Ui, EventsBubbleToTheNearestHandler) {
    Node button = element("button", {}, {400, 200}, {0, 0});
    button->addScript<PointerLog>();
    Node icon = element("icon", button, {100, 100}, {0, 0});
    icon->addScript<Bystander>(); // a script without pointer hooks does not stop the event
    element("label", icon, {50, 50}, {0, 0});
    tap({0, 0});
    EXPECT_EQ(gLog, (std::vector<std::string>{"button:down", "button:up", "button:click"}));
}

TEST_F(Ui, ButtonClicksOnlyWhenPressedAndReleasedOverItAndInteractable) {
    Node back = element("back", {}, {600, 600}, {0, 0});
    int backClicks = 0;
    back->add<Button>().addListener([&] { ++backClicks; });
    Node front = element("front", {}, {200, 200}, {0, 0});
    auto& button = front->add<Button>();
    int clicks = 0;
    button.addListener([&] { ++clicks; });
    Node pickerNode = engine.createNode("picker");
    auto& picker = pickerNode->addScript<Picker>();
    button.onClick.push_back(MethodCall{pickerNode, "", "Pick", MethodArg{7}});

    tap({0, 0});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(picker.picked, std::vector<int>{7}) << "bound call by method name with its argument";

    press({0, 0});
    EXPECT_TRUE(button.pressed) << "drawn pressed while held";
    release({250, 250}); // let go over another button: neither clicks
    EXPECT_FALSE(button.pressed);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backClicks, 0);

    button.interactable = false;
    tap({0, 0});
    EXPECT_EQ(clicks, 1) << "not interactable";
    EXPECT_EQ(backClicks, 0) << "but it still covers the button behind";
    tap({250, 250});
    EXPECT_EQ(backClicks, 1);
}

TEST_F(Ui, DragBeginsPastTheThresholdAndDropsOnTheTargetBeneath) {
    Node target = element("target", {}, {300, 300}, {300, 0});
    target->addScript<DropLog>();
    Node item = element("item", {}, {100, 100}, {-300, 0});
    auto& d = item->addScript<DragLog>();

    drag({-300, 0}, {-300 + ui::kDragThreshold - 2, 0});
    EXPECT_TRUE(gLog.empty()) << "a small wobble is no drag";

    drag({-300, 0}, {300, 0});
    EXPECT_EQ(gLog, (std::vector<std::string>{"item:begin", "item:drag", "target:drop<-item", "item:end"}));
    EXPECT_NEAR(d.lastWorld.x, 300 * 10.0f / 1920, 1e-3f) << "world point on the z = 0 plane";

    gLog.clear();
    drag({-300, 0}, {0, -700});
    EXPECT_EQ(gLog, (std::vector<std::string>{"item:begin", "item:drag", "item:end"}))
        << "dropped on nothing";
}

// Whether each pointer up completed the press (what scripts that act on release go by).
class ReleaseLog : public SceneScript {
public:
    void onPointerDown(const PointerEvent&) override {}
    void onPointerUp(const PointerEvent& e) override { releases.push_back(e.eligibleForClick); }
    std::vector<bool> releases;
};

TEST_F(Ui, APressThatTurnsIntoADragNeverClicks) {
    ScriptRegistry::instance().add<ReleaseLog>("UiTestReleaseLog");
    // A button that is itself draggable, and a row of a scroll view that takes the drag.
    Node handle = element("handle", {}, {200, 200}, {-300, 600});
    int handleClicks = 0;
    handle->add<Button>().addListener([&] { ++handleClicks; });
    handle->addScript<DragLog>();
    auto& handleUps = handle->addScript<ReleaseLog>();
    Node row = element("row", scrollList().content, {600, 100}, {0, 450}); // the first row: canvas y 100..200
    auto& rowUps = row->addScript<ReleaseLog>();

    drag({-300, 600}, {-100, 600});
    EXPECT_EQ(handleClicks, 0) << "dragged by itself";
    drag({0, 150}, {300, 150});
    press({0, 150});
    release({0, -150}); // let go off the row, no drag
    tap({0, 150});
    drag({0, 150}, {0, 350});
    tap({-300, 600});
    EXPECT_EQ(handleClicks, 1) << "a tap still clicks";
    EXPECT_EQ(handleUps.releases, (std::vector<bool>{false, true}));
    EXPECT_EQ(rowUps.releases, (std::vector<bool>{false, false, true, false}))
        << "dragged sideways, let go elsewhere, tapped, dragged up";
}

TEST_F(Ui, ScrollViewDragsItsContentWithinItsEndsAndCancelsTheClick) {
    auto& sr = scrollList();
    sr.horizontal = false;
    Node row = element("row", sr.content, {600, 100}, {0, 450}); // the list's first row: canvas y 100..200
    int clicks = 0;
    row->add<Button>().addListener([&] { ++clicks; });

    EXPECT_NEAR(sr.verticalNormalizedPosition(), 1.0f, 1e-5f);
    drag({0, 150}, {0, 450}); // pressed on the row; content follows the pointer up by 300 of 600 hidden
    EXPECT_NEAR(sr.verticalNormalizedPosition(), 0.5f, 1e-4f);
    EXPECT_EQ(clicks, 0) << "a drag that the scroll view took is no click";
    drag({0, -100}, {0, 700});
    EXPECT_NEAR(sr.verticalNormalizedPosition(), 0.0f, 1e-5f) << "clamped at the bottom end";
    drag({0, 0}, {0, -1500});
    EXPECT_NEAR(sr.verticalNormalizedPosition(), 1.0f, 1e-5f) << "clamped at the top end";
    tap({0, 150});
    EXPECT_EQ(clicks, 1) << "a tap still clicks the row";
}

TEST_F(Ui, AFlickedListGlidesOnSlowsAndStopsAndAPressOnItCatchesItWithoutATap) {
    auto& sr = scrollList();
    sr.horizontal = false;
    Node row = element("row", sr.content, {600, 100}, {0, 450});
    int clicks = 0;
    row->add<Button>().addListener([&] { ++clicks; });
    auto settle = [&](int frames) {
        for (int i = 0; i < frames; ++i)
            engine.step(0.02f);
    };

    // Held still before the release: no glide.
    press({0, 150});
    move({0, 200});
    for (int i = 0; i < 30; ++i)
        move({0, 200});
    release({0, 200});
    const float held = sr.verticalNormalizedPosition();
    settle(20);
    EXPECT_NEAR(sr.verticalNormalizedPosition(), held, 1e-5f) << "a list let go at rest stays";

    // A flick of 60 units: the list glides on past it, ever slower, and stops.
    drag({0, 150}, {0, 210}, 3);
    const float letGo = sr.verticalNormalizedPosition();
    settle(1);
    const float after1 = sr.verticalNormalizedPosition();
    settle(1);
    const float after2 = sr.verticalNormalizedPosition();
    EXPECT_LT(after1, letGo) << "it goes on the way it was flicked";
    EXPECT_LT(after1 - after2, letGo - after1) << "and slows";
    settle(200);
    const float stopped = sr.verticalNormalizedPosition();
    settle(20);
    EXPECT_NEAR(sr.verticalNormalizedPosition(), stopped, 1e-6f) << "then stops";
    EXPECT_GT(stopped, 0.0f);

    // A hard flick towards the end stops there.
    drag({0, 0}, {0, 400}, 2);
    settle(200);
    EXPECT_NEAR(sr.verticalNormalizedPosition(), 0.0f, 1e-5f);

    // Back to the top with a hard flick; a tap on the list while it glides fast only catches it.
    drag({0, 300}, {0, -400}, 2);
    tap({0, 150});
    const float caught = sr.verticalNormalizedPosition();
    settle(20);
    EXPECT_NEAR(sr.verticalNormalizedPosition(), caught, 1e-5f) << "caught";
    EXPECT_EQ(clicks, 0) << "the catch is no tap";
    press({0, -150}); // back to the top, held still before the release
    move({0, -1000});
    for (int i = 0; i < 30; ++i)
        move({0, -1000});
    release({0, -1000});
    tap({0, 150});
    EXPECT_EQ(clicks, 1) << "a tap on the list at rest clicks";
}

TEST_F(Ui, FocusedInputFieldTakesTypedText) {
    Node fieldNode = element("name", {}, {500, 100}, {0, 0});
    auto& field = fieldNode->add<InputField>();
    field.characterLimit = 5;
    std::vector<std::string> ended;
    field.endEditListeners.push_back([&](const std::string& t) { ended.push_back(t); });

    ui::typeText(engine, "ignored");
    engine.step(0.02f);
    EXPECT_EQ(field.text, "") << "no field has focus yet";

    tap({0, 0});
    ui::typeText(engine, "ab");
    ui::typeText(engine, "むしX");
    engine.step(0.02f);
    EXPECT_EQ(field.text, "abむしX");
    ui::typeText(engine, "YZ");
    engine.step(0.02f);
    EXPECT_EQ(field.text, "abむしX") << "five characters at most";
    ui::typeKey(engine, ui::EditKey::Backspace);
    ui::typeKey(engine, ui::EditKey::Backspace);
    engine.step(0.02f);
    EXPECT_EQ(field.text, "abむ") << "backspace removes whole characters";
    ui::typeKey(engine, ui::EditKey::Submit);
    engine.step(0.02f);
    EXPECT_EQ(ended, std::vector<std::string>{"abむ"});
    ui::typeText(engine, "q");
    engine.step(0.02f);
    EXPECT_EQ(field.text, "abむ") << "submitting ends the editing";

    tap({0, 0});
    ui::typeText(engine, "c");
    engine.step(0.02f);
    tap({0, 600}); // a press elsewhere ends editing too
    EXPECT_EQ(ended, (std::vector<std::string>{"abむ", "abむc"}));
}

} // namespace
} // namespace engine
