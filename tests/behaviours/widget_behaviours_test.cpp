// The bar, counter, drag-and-drop and conversation widgets.
#include "behaviour_fixture.h"

#include "behaviours/_BarCtrl.h"
#include "behaviours/_DDDrag.h"
#include "behaviours/_DDDrop.h"
#include "behaviours/_Kaiwa.h"
#include "behaviours/_NbCountUp.h"
#include "behaviours/_barChange.h"

#include "platform/ui/rect_transform.h"

#include <gmock/gmock.h>

using engine::Node;
using ::testing::ElementsAre;

namespace {

// Drives the interface widgets with hand-stepped frames, simulated pointer input and recorded
// sounds. Elements are built under the scene's canvas with a known size, so expected widths and
// positions follow from simple arithmetic. A test gives a widget its values through its own calls,
// steps the engine and then reads back the rectangle, text, sound list or callback record. Widgets
// are stepped once before they are given values, so that they have started.
class Widgets : public behaviourtest::BehaviourTest {
protected:
    // An empty parent means the scene's Canvas, which must therefore be loaded before this is
    // called.
    Node element(const std::string& name, Node parent, glm::vec2 size, glm::vec2 pos = {0, 0}) {
        Node n = eng->createNode(name, parent ? parent : find("Canvas"));
        auto& rt = n->add<engine::RectTransform>();
        rt.sizeDelta = size;
        rt.setAnchoredPosition(pos);
        return n;
    }
    static glm::vec2 sizeOf(const Node& n) { return n->require<engine::RectTransform>().size(); }
    // Counts since the last audio().clear(), so a test clears the record before the part it
    // measures.
    int coinSounds() {
        int n = 0;
        for (const auto& p : audio().played())
            if (p.clipName == "coin2")
                ++n;
        return n;
    }
};

TEST_F(Widgets, FixedBarGrowsToItsEndInOneSecond) {
    Node bar = element("Bar", {}, {300, 40});
    auto& b = bar->addScript<game::_barChange>();
    frames(1, 0.1f);
    // Both values are shares of a fixed width of 100: the bar starts at 20 and grows the 50 units
    // to 70 in one second, 5 per 0.1 s frame.
    b.Set(0.2f, 0.7f);
    EXPECT_EQ(sizeOf(bar), glm::vec2(20, 10));
    std::vector<float> w;
    for (int k = 0; k < 12; ++k) {
        frames(1, 0.1f);
        w.push_back(sizeOf(bar).x);
    }
    EXPECT_NEAR(w[0], 25.f, 1e-4f) << "50 units per second";
    EXPECT_NEAR(w[4], 45.f, 1e-4f);
    // Ten frames would do; the two extra ones show that the width is held at the end and not
    // overshot.
    EXPECT_EQ(w[11], 70.f) << "stops on the end exactly";
    EXPECT_EQ(sizeOf(bar).y, 10.f);

    b.Set(0.7f, 0.3f);
    frames(3, 0.1f);
    EXPECT_NEAR(sizeOf(bar).x, 70.f, 1e-4f) << "an end below the start does not grow";
}

TEST_F(Widgets, BarAgainstItsParentSetsAtOnceGrowsOverASecondAndFallsAtOnce) {
    Node full = element("Full", {}, {200, 20});
    Node bar = element("Bar", full, {50, 50});
    auto& b = bar->addScript<game::_BarCtrl>();
    frames(1, 0.1f);
    EXPECT_EQ(sizeOf(bar), glm::vec2(0, 20)) << "no value yet: an empty bar from the first frame";

    // The full value comes first, then the current one: 60 of 100 on a parent 200 wide gives 120.
    b.Set(100.f, 60.f);
    EXPECT_NEAR(sizeOf(bar).x, 120.f, 1e-4f);
    EXPECT_EQ(sizeOf(bar).y, 20.f);
    log.clear();
    b.Change(100.f, 30.f);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "100 : 30"));
    frames(1, 0.1f);
    EXPECT_NEAR(sizeOf(bar).x, 60.f, 1e-4f) << "a fall shows in the next frame";

    // From 60 to 200 * 80 / 100 = 160 in one second, so each frame adds 10. A rise is animated,
    // whereas the fall above was not.
    b.Change(100.f, 80.f);
    std::vector<float> w;
    for (int k = 0; k < 12; ++k) {
        frames(1, 0.1f);
        w.push_back(sizeOf(bar).x);
    }
    EXPECT_NEAR(w[0], 70.f, 1e-3f) << "100 units per second";
    EXPECT_NEAR(w[4], 110.f, 1e-3f);
    EXPECT_NEAR(w[11], 160.f, 1e-4f);
    EXPECT_LE(w[11], 160.f);

    // A full value of 0 would divide by zero; the width has to come out as 0.
    b.Set(0.f, 10.f);
    frames(1, 0.1f);
    EXPECT_EQ(sizeOf(bar).x, 0.f) << "no full value: an empty bar, not an endless one";
}

TEST_F(Widgets, CounterStepsInTenthsWithACoinEach) {
    struct Case {
        int start, add;
        // The step is a tenth of the amount, rounded down but at least 1, and the last one is cut
        // to fit: 25 goes up by 2 twelve times to 24, then by 1, which makes 13 coins. The
        // repeated last number shows the counter at rest.
        std::vector<int> shown; // numb after each step
        int sounds;
    } cases[] = {
        {0, 100, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100}, 10},
        {0, 25, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 25, 25}, 13},
        {0, 19, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 19}, 19},
        {998, 5, {999, 1000, 1001, 1002, 1003, 1003}, 5},
        {50, -25, {25, 25, 25, 25}, 0}, // one step down, and then it rests
        {50, -5, {45, 45, 45}, 0},
        {7, 0, {7, 7}, 0},
    };
    for (const Case& c : cases) {
        Node n = element("Count", {}, {100, 40});
        n->add<engine::Text>();
        auto& cu = n->addScript<game::_NbCountUp>();
        cu.numb = c.start;
        // The period lies between the two frame lengths used here: 0.01 s starts the script
        // without a step, and 0.1 s gives one step.
        cu._TimeCountVal = 0.05f;
        frames(1, 0.01f); // started, no step yet
        audio().clear();
        cu.AddNumb(c.add);
        // Without an argument AddNumb answers the amount still to be added, which is back to 0
        // once the counter rests.
        EXPECT_EQ(cu.AddNumb(), c.add);
        std::vector<int> shown;
        for (std::size_t k = 0; k < c.shown.size(); ++k) {
            frames(1, 0.1f); // one step per frame
            shown.push_back(cu.numb);
        }
        EXPECT_EQ(shown, c.shown) << c.start << " + " << c.add;
        EXPECT_EQ(cu.AddNumb(), 0);
        EXPECT_EQ(coinSounds(), c.sounds) << c.start << " + " << c.add;
        // Removed before the next case, so that an old counter cannot add coins to its count.
        n->destroy();
        frames(1, 0.01f);
    }
}

TEST_F(Widgets, CounterTextHasGroupSeparatorsAndATrailingSpace) {
    Node n = element("Count", {}, {100, 40});
    auto& text = n->add<engine::Text>();
    auto& cu = n->addScript<game::_NbCountUp>();
    cu.numb = 998;
    cu._TimeCountVal = 0.05f;
    frames(1, 0.01f);
    cu.AddNumb(3);
    std::vector<std::string> texts;
    for (int k = 0; k < 4; ++k) {
        frames(1, 0.1f);
        texts.push_back(text.text);
    }
    EXPECT_THAT(texts, ElementsAre("999 ", "1,000 ", "1,001 ", "1,001 "));
}

TEST_F(Widgets, DraggedNodeSpringsBackUnderItsParentAndTheTargetGetsTheDrop) {
    Node target = element("Target", {}, {300, 300}, {300, 0});
    target->add<engine::Image>();
    auto& drop = target->addScript<game::_DDDrop>();
    Node holder = element("Holder", {}, {10, 10}, {-300, 0});
    Node item = element("Item", holder, {100, 100}, {0, 0});
    item->add<engine::Image>();
    item->addScript<game::_DDDrag>();
    frames(1, 0.02f);
    const glm::vec3 home = item->position();

    std::vector<std::string> drops;
    drop._DropCallBack = [&](Node gm, Node dropgm) { drops.push_back(gm->name() + "<-" + dropgm->name()); };
    // Canvas units to screen pixels on the 1080 x 1920 headless screen.
    auto px = [](glm::vec2 c) { return c + glm::vec2(540, 960); };
    eng->input().pointerDown(px({-300, 0}));
    frames(1, 0.02f);
    glm::vec3 mid{};
    // Five moves of 120 carry the pointer from -300 to 300, the middle of the target. The position
    // is noted on the way, because after the drop the item is home again and would show no
    // movement.
    for (int k = 1; k <= 5; ++k) {
        eng->input().pointerMove(px({-300.f + 120.f * static_cast<float>(k), 0}));
        frames(1, 0.02f);
        if (k == 2)
            mid = item->position();
    }
    EXPECT_GT(mid.x, home.x) << "follows the pointer while dragged";
    eng->input().pointerUp(px({300, 0}));
    frames(1, 0.02f);

    EXPECT_THAT(drops, ElementsAre("Target<-Item"));
    // Parent, place and depth are checked separately, since a drag may change each of them and all
    // must be restored.
    EXPECT_EQ(item->parent(), holder);
    EXPECT_NEAR(item->position().x, home.x, 1e-4f);
    EXPECT_NEAR(item->position().y, home.y, 1e-4f);
    EXPECT_EQ(item->localPosition().z, 0.f);
}

TEST_F(Widgets, ConversationCallbackRunsOnlyWhenSet) {
    auto& k = make<game::_Kaiwa>("Talk");
    frames(1);
    // callMethod answers whether the method was found, so it is true although no callback is set.
    EXPECT_TRUE(k.callMethod("KaiwaCallBack")) << "unset: skipped";
    int calls = 0;
    k._kaiwaCallBack = [&] { ++calls; };
    k.KaiwaCallBack();
    EXPECT_EQ(calls, 1);
}

} // namespace
