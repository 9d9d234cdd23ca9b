// The advert strip along the bottom of the map as the window changes size: it keeps its share of the
// view, so the map's bottom buttons stay clear of it at any size.
#include "platform/ads/ads_service.h"
#include "platform/core/camera.h"
#include "scenes/scenes_fixture.h"

namespace {

using scenetest::MenuSceneTest;

class BannerResize : public MenuSceneTest {
protected:
    engine::AdRect strip() {
        const auto banners = eng->ads().overlay().banners;
        if (banners.size() != 1)
            throw std::runtime_error("one banner expected");
        return banners[0].rect;
    }
    // The bottom edge of a node's rectangle in viewport units (0 = the bottom of the view).
    float bottomOf(const engine::Node& n) {
        glm::vec3 c[4];
        n->require<engine::RectTransform>().worldCorners(c);
        return find("Main Camera")->require<engine::Camera>().worldToViewport(c[0]).y;
    }
};

TEST_F(BannerResize, TheStripKeepsItsShareOfTheViewAndClearsTheBottomButtons) {
    device().setScreenSize(540, 960);
    loadScene("main");
    frames(5); // the banner's load
    const engine::AdRect first = strip();
    ASSERT_GT(first.h, 0.f);
    const engine::Node label = findAny("_BTN12"); // "Rankings", on the bottom row of buttons

    struct Size {
        int w, h;
    };
    for (const Size s : {Size{270, 480}, Size{1080, 1920}, Size{405, 720}}) {
        SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h);
        device().setScreenSize(s.w, s.h);
        frames(1);
        const engine::AdRect now = strip();
        EXPECT_NEAR(now.h, first.h, 2.f / static_cast<float>(s.h)) << "the same share of the view";
        EXPECT_FLOAT_EQ(now.w, 1.f);
        EXPECT_GE(bottomOf(label), now.y + now.h) << "the label stays above the strip";
    }
}

} // namespace
