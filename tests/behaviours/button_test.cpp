// ButtonState's edges and the two click relays that read them.
#include "behaviours/ButtonClickVC.h"
#include "behaviours/ButtonState.h"
#include "behaviours/_Button.h"
#include "support/game_fixture.h"

#include "platform/render/render_components.h"
#include "platform/ui/rect_transform.h"

#include <any>

namespace {

using game::ButtonState;

// Each edge is asked for twice because reading it clears it: the first call may answer true, the
// second must answer false. The pressed state is read first and is not used up by reading.
TEST(ButtonStateEdges, EachEdgeOnceAndOnlyFromItsOwnChange) {
    struct Case {
        const char* name;
        std::vector<char> ops; // d = pointer down, u = pointer up
        bool down1, down2, up1, up2, pressed;
    };
    const Case cases[] = {
        {"release without a press", {'u'}, false, false, false, false, false},
        {"second press while pressed", {'d', 'd'}, true, false, false, false, true},
        {"press and release", {'d', 'u'}, true, false, true, false, false},
        {"release twice", {'d', 'u', 'u'}, true, false, true, false, false},
    };
    for (const auto& c : cases) {
        ButtonState s;
        for (char op : c.ops)
            op == 'd' ? s.OnPointerDown() : s.OnPointerUp();
        EXPECT_EQ(s.IsPressed(), c.pressed) << c.name;
        EXPECT_EQ(s.IsDown(), c.down1) << c.name;
        EXPECT_EQ(s.IsDown(), c.down2) << c.name;
        EXPECT_EQ(s.IsUp(), c.up1) << c.name;
        EXPECT_EQ(s.IsUp(), c.up2) << c.name;
    }
}

class ButtonTest : public testsupport::GameTest {
protected:
    // The rect stretches over the whole canvas, so a pointer at the screen centre lands on the
    // button at any screen size.
    void SetUp() override {
        GameTest::SetUp();
        loadScene("test_ads_a");
        button = eng->createNode("btn", find("Canvas"));
        auto& rt = button->add<engine::RectTransform>();
        rt.anchorMin = {0, 0};
        rt.anchorMax = {1, 1};
        rt.sizeDelta = {0, 0};
        button->add<engine::Image>();
    }
    void click() {
        const glm::vec2 centre{eng->screenWidth() / 2.f, eng->screenHeight() / 2.f};
        // Press and release get frames of their own, so the scripts can see the button held before
        // it is let go. Two more frames follow for the relays to react.
        eng->input().pointerDown(centre);
        frames(1);
        eng->input().pointerUp(centre);
        frames(2);
    }
    engine::Node button;
};

TEST_F(ButtonTest, ReleaseOnTheNodeHandsThePayloadOverOnce) {
    button->addScript<ButtonState>();
    auto& b = button->addScript<game::_Button>();
    b.tObject = std::string("btl111");
    std::vector<std::string> got;
    b._dOnClick = [&](const std::any& o) { got.push_back(std::any_cast<std::string>(o)); };
    // One frame lets the scripts start before the pointer touches them.
    frames(1);
    click();
    EXPECT_EQ(got, (std::vector<std::string>{"btl111"}));
    // Calling OnClick directly passes the payload on without any pointer edge, so the count goes
    // from 1 to 2.
    b.OnClick();
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(ButtonTest, TheFirstReaderTakesTheReleaseEdge) {
    button->addScript<ButtonState>();
    int relay = 0, vc = 0;
    button->addScript<game::_Button>()._dOnClick = [&](const std::any&) { ++relay; };
    button->addScript<game::ButtonClickVC>()._OnClick = [&](const std::any&) { ++vc; };
    frames(1);
    click();
    // Both relays read the same ButtonState, and whichever asks first clears the edge for the
    // other. Only the sum is checked, so the test does not depend on which script runs first.
    EXPECT_EQ(relay + vc, 1);
}

TEST_F(ButtonTest, RelaysWithoutAButtonStateNeverFireFromThePointer) {
    int relay = 0, vc = 0;
    auto& b = button->addScript<game::_Button>();
    b._dOnClick = [&](const std::any&) { ++relay; };
    button->addScript<game::ButtonClickVC>()._OnClick = [&](const std::any&) { ++vc; };
    frames(1);
    click();
    EXPECT_EQ(relay + vc, 0);
    // The direct call still works without a ButtonState, which shows that the callback was
    // connected and only the pointer path was silent.
    b.OnClick();
    EXPECT_EQ(relay, 1);
}

} // namespace
