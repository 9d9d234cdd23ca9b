// The two scale pops: ScaleOTUp's single 0.7 s pop and oneScaleUp's double pulse.
#include "behaviours/ScaleOTUp.h"
#include "behaviours/oneScaleUp.h"
#include "support/game_fixture.h"

namespace {

class ScaleTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadScene("test_ads_a");
        n = eng->createNode("cage");
        n->setLocalScale({2, 2, 1});
    }
    float sx() const { return n->localScale().x; }
    engine::Node n;
};

TEST_F(ScaleTest, ScaleUpTwiceWithinItsTimeStaysAtOnePopAndRestoresAfterTheFirst) {
    auto& s = n->addScript<game::ScaleOTUp>();
    frames(1, 0.125f);
    s.ScaleUp();
    EXPECT_FLOAT_EQ(sx(), 2.4f);
    frames(2, 0.125f);
    s.ScaleUp();
    EXPECT_FLOAT_EQ(sx(), 2.4f); // from the start scale, not 2.88
    frames(3, 0.125f);           // 0.625 s after the first pop
    EXPECT_FLOAT_EQ(sx(), 2.4f);
    frames(1, 0.125f); // 0.75 s: the first pop's restore has run
    EXPECT_FLOAT_EQ(sx(), 2.f);
    EXPECT_FLOAT_EQ(n->localScale().z, 0.f);
}

TEST_F(ScaleTest, OnStartWhileGrownGrowsFromThereForOneStep) {
    n->setLocalScale({1, 1, 1});
    auto& s = n->addScript<game::oneScaleUp>();
    frames(1, 0.06f);
    s.OnStart();
    std::vector<float> steps;
    auto step = [&] {
        frames(2, 0.06f); // one step each 0.12 s
        steps.push_back(sx());
    };
    step();
    s.OnStart(); // while grown
    step();
    step();
    step();
    step();
    step();
    const std::vector<float> want{1.2f, 1.44f, 1.f, 1.2f, 1.f, 1.f};
    ASSERT_EQ(steps.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(steps[i], want[i], 1e-5f) << i;
}

} // namespace
