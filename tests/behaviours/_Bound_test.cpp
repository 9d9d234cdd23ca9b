// _Bound with no launch force: what is left is the landing logic under gravity alone.
#include "behaviours/_Bound.h"
#include "support/game_fixture.h"

#include "platform/physics/physics_components.h"

namespace {

class BoundTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadScene("test_ads_a");
    }
};

TEST_F(BoundTest, ZeroForceDropsTwiceByATenthThenSettlesCallsBackAndGoesAtItsTime) {
    engine::Node bug = eng->createNode("bug");
    bug->setPosition({0, 2, 0});
    bug->add<engine::Rigidbody2D>();
    auto& b = bug->addScript<game::_Bound>();
    b.BoundVal(0);
    b.DedTime(2.f);
    int calls = 0;
    std::vector<float> landings;
    b._cb = [&] { ++calls; };

    float lastY = 2.f;
    bool wasStill = false;
    for (int i = 0; i < 90 && bug; ++i) { // 1.8 s of 0.02 s frames
        frames(1, 0.02f);
        auto* rb = bug->get<engine::Rigidbody2D>();
        const bool still = rb->gravityScale == 0.f;
        if (still && !wasStill)
            landings.push_back(bug->position().y);
        wasStill = still;
        lastY = bug->position().y;
        EXPECT_FLOAT_EQ(bug->position().x, 0.f);
    }
    ASSERT_EQ(landings.size(), 2u);
    // Each landing is the first frame more than 0.1 below the point it started falling from.
    EXPECT_LT(landings[0], 1.9f);
    EXPECT_GT(landings[0], 1.8f);
    EXPECT_LT(landings[1], landings[0] - 0.1f);
    EXPECT_GT(landings[1], landings[0] - 0.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(lastY, landings[1], 0.01f); // damped to a stop
    ASSERT_TRUE(bug);
    frames(15, 0.02f); // past 2 s from its start
    EXPECT_FALSE(bug);
}

} // namespace
