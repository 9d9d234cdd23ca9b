/*
 * Checks that a flash starts invisible, jumps to full alpha when set and then fades at a steady
 * rate, sampling the image after each frame.
 */
#include "behaviours/OneFlash.h"
#include "support/game_fixture.h"

#include "platform/render/render_components.h"
#include "platform/ui/rect_transform.h"

namespace {

class OneFlashTest : public testsupport::GameTest {};

TEST_F(OneFlashTest, SetOneFadesLinearlyOverASecondAndOnBelowZero) {
    loadScene("test_ads_a");
    engine::Node n = eng->createNode("OneFlash", find("Canvas"));
    n->add<engine::RectTransform>();
    auto& img = n->add<engine::Image>();
    auto& f = n->addScript<game::OneFlash>();
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(img.color.a, 0.f);
    f.Set(1);
    std::vector<float> alpha;
    for (int i = 0; i < 6; ++i) {
        frames(1, 0.25f);
        alpha.push_back(img.color.a);
    }
    // The first frame after Set still shows 1; each later one takes off 0.25, and nothing clamps
    // the value at 0.
    EXPECT_EQ(alpha, (std::vector<float>{1.f, 0.75f, 0.5f, 0.25f, 0.f, -0.25f}));
}

} // namespace
