// Became-visible / became-invisible of a sprite renderer against the camera view, computed from its
// bounds in the frame's visibility pass, headless.
#include "platform/compose/engine_setup.h"
#include "platform/core/assets.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/render/render_components.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

class VisibilityLog : public SceneScript {
public:
    std::vector<std::string> seen;
    void onBecameVisible() override { seen.push_back("visible"); }
    void onBecameInvisible() override { seen.push_back("invisible"); }
};

TEST(Visibility, FollowsTheSpriteBoundsInAndOutOfTheView) {
    Engine engine;
    engine::composeEngine(engine);
    Node cam = engine.createNode("Main Camera");
    cam->add<Camera>();
    cam->setPosition({0, 0, -10});
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, 100, 100}; // one world unit at 100 pixels per unit
    Node n = engine.createNode("bug");
    n->add<SpriteRenderer>().sprite = sprite;
    auto& log = n->addScript<VisibilityLog>();

    engine.step(0.02f);
    EXPECT_EQ(log.seen, std::vector<std::string>{"visible"});
    // The view is 10 high: half a unit past its top edge the sprite still touches it.
    n->setPosition({0, 5.4f, 0});
    engine.step(0.02f);
    EXPECT_EQ(log.seen.size(), 1u);
    n->setPosition({0, 5.6f, 0});
    engine.step(0.02f);
    n->setPosition({0, 20, 0});
    engine.step(0.02f);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"visible", "invisible"}));
    n->setPosition({0, 0, 0});
    engine.step(0.02f);
    n->setActive(false);
    engine.step(0.02f);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"visible", "invisible", "visible", "invisible"}));
}

} // namespace
} // namespace engine
