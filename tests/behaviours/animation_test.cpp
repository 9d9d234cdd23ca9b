// _Animation and thunCtrl: the frames a picture shows tick by tick, and how the effect ends.
#include "behaviours/_Animation.h"
#include "behaviours/thunCtrl.h"
#include "support/game_fixture.h"

#include "platform/render/render_components.h"
#include "platform/ui/rect_transform.h"

namespace {

using game::_Animation;

// Frames of 0.11 s against the default period of 0.1 s: one tick in every frame.
constexpr float kTick = 0.11f;

class AnimationTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadScene("test_ads_a");
        for (int i = 0; i < 3; ++i) {
            auto s = std::make_shared<engine::Sprite>();
            s->name = "f" + std::to_string(i);
            s->rect = {0, 0, 100, 100};
            frameSprites.push_back(s);
        }
    }

    // A UI picture under the canvas: shown whatever the camera sees.
    _Animation& picture(int frameCount, engine::Node parent = {}) {
        engine::Node n = eng->createNode("pic", parent ? parent : find("Canvas"));
        n->add<engine::RectTransform>();
        image = &n->add<engine::Image>();
        node = n;
        auto& a = n->addScript<_Animation>();
        a.sprites.assign(frameSprites.begin(), frameSprites.begin() + frameCount);
        return a;
    }
    // The frame on the picture now, by name; "-" once the node is gone.
    std::string shown() const {
        if (!node)
            return "-";
        return image->sprite ? image->sprite->name : "none";
    }
    std::vector<std::string> tickAndRecord(int ticks) {
        std::vector<std::string> out;
        for (int i = 0; i < ticks; ++i) {
            frames(1, kTick);
            out.push_back(shown());
        }
        return out;
    }

    std::vector<engine::SpritePtr> frameSprites;
    engine::Node node;
    engine::Image* image = nullptr;
};

TEST_F(AnimationTest, ModesShowTheirFrameSequences) {
    struct Case {
        const char* name;
        int frames;
        bool pingPong;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"forward loop", 2, false, {"f0", "f1", "f0", "f1"}},
        {"ping-pong", 3, true, {"f0", "f1", "f2", "f1", "f0", "f1", "f2", "f1", "f0"}},
    };
    for (const auto& c : cases) {
        auto& a = picture(c.frames);
        a.Return = c.pingPong;
        // The start frame is shown at start and again at the first tick.
        EXPECT_EQ(tickAndRecord(static_cast<int>(c.shown.size())), c.shown) << c.name;
        node->destroy();
        frames(1);
    }
}

TEST_F(AnimationTest, LastDeleteEndsInTheFrameThatShowsTheLastPicture) {
    auto& a = picture(2);
    a.LastDelete = true;
    int ends = 0;
    std::vector<std::string> atEnd;
    a._wcLastCallBack = [&] {
        ++ends;
        atEnd.push_back(shown());
    };
    EXPECT_EQ(tickAndRecord(1), (std::vector<std::string>{"f0"}));
    frames(1, kTick);
    EXPECT_EQ(atEnd, (std::vector<std::string>{"f1"}));
    EXPECT_FALSE(node);
    EXPECT_EQ(ends, 1);
}

TEST_F(AnimationTest, LastDeleteDelayKeepsTheLastFrameThenRemovesWithoutTheCallback) {
    auto& a = picture(2);
    a.LastDelete = true;
    a.LastDeleteDelay = 0.5f;
    int ends = 0;
    a._wcLastCallBack = [&] { ++ends; };
    // Ticks 1 and 2 reach the end; the removal counts 0.5 s from the second frame on.
    EXPECT_EQ(tickAndRecord(5), (std::vector<std::string>{"f0", "f1", "f1", "f1", "f1"}));
    frames(1, kTick);
    EXPECT_FALSE(node);
    EXPECT_EQ(ends, 0);
}

TEST_F(AnimationTest, PingPongWithLastDeleteReturnEndsBelowTheFirstFrame) {
    auto& a = picture(3);
    a.Return = true;
    a.LastDeleteReturn = true;
    int ends = 0;
    a._wcLastCallBack = [&] { ++ends; };
    EXPECT_EQ(tickAndRecord(5), (std::vector<std::string>{"f0", "f1", "f2", "f1", "-"}));
    EXPECT_EQ(ends, 1);
}

TEST_F(AnimationTest, SpriteOutsideTheViewKeepsCountingAndShowsWhereItIsOnceSeen) {
    engine::Node n = eng->createNode("bug");
    n->setPosition({100, 0, 0});
    auto& r = n->add<engine::SpriteRenderer>();
    auto& a = n->addScript<_Animation>();
    a.sprites.assign(frameSprites.begin(), frameSprites.begin() + 3);
    frames(4, kTick); // ticks show 0, 1, 2, 0 in turn, but none is drawn out there
    EXPECT_EQ(r.sprite->name, "f0");
    n->setPosition({0, 0, 0});
    frames(2, kTick); // seen at the end of the first frame; the next tick shows its frame
    EXPECT_EQ(r.sprite->name, "f2");
}

TEST_F(AnimationTest, ThunderReportsItselfAndGoesWhenItsChildAnimationEnds) {
    engine::Node thunder = eng->createNode("thunder", find("Canvas"));
    auto& t = thunder->addScript<game::thunCtrl>();
    std::vector<engine::Node> reported;
    t._wcthunCtrlCallBack = [&](engine::Node n) { reported.push_back(n); };
    auto& a = picture(2, thunder);
    node->setName("thund1_4");
    a.LastDelete = true;
    frames(3, kTick);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], thunder);
    EXPECT_FALSE(thunder);
    EXPECT_FALSE(node);
}

} // namespace
