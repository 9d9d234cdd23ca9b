// The small behaviour scripts where the game carries them: each shipped template or scene node has its
// script, and the script does what it is there for once the template is placed or the scene runs.
#include "behaviour_fixture.h"

#include "behaviours/AnimEnd.h"
#include "behaviours/Move.h"
#include "behaviours/Yure.h"
#include "behaviours/_BomBomb.h"
#include "behaviours/_Down.h"
#include "behaviours/_Honoo.h"
#include "behaviours/_Kaiwa.h"
#include "behaviours/_Nagareru.h"
#include "behaviours/_Position.h"
#include "behaviours/_Up.h"
#include "behaviours/thunCtrl.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using engine::Node;

namespace {

class ShippedPlacements : public behaviourtest::BehaviourTest {
protected:
    Node place(const std::string& tmpl, glm::vec3 at = glm::vec3(0)) {
        Node n = eng->instantiate(eng->resources().loadTemplate(tmpl), {}, at);
        if (!n)
            throw std::runtime_error("no template " + tmpl);
        return n;
    }
    static constexpr float kFrame = 1.f / 60.f;
    static bool gone(const Node& n) { return !n || n->destroyQueued(); }
};

// An egg waits 1.5 s between showing and hatching: it pulses faster and faster and rocks from side to
// side meanwhile, and the smoke it shows up in drifts upward.
TEST_F(ShippedPlacements, AnEggAboutToHatchPulsesFasterAndRocks) {
    Node egg = place("Prefab/egg");
    ASSERT_NE(egg->script<game::_BomBomb>(), nullptr);
    ASSERT_NE(egg->script<game::Yure>(), nullptr);
    const float base = egg->localScale().x;

    std::vector<float> changes; // times at which the pulse switched size
    float last = base, minX = 0.f, maxX = 0.f;
    for (int k = 1; k <= 90; ++k) {
        eng->step(kFrame);
        const float s = egg->localScale().x;
        if (std::abs(s - last) > 1e-5f)
            changes.push_back(k * kFrame);
        last = s;
        minX = std::min(minX, egg->position().x);
        maxX = std::max(maxX, egg->position().x);
    }
    ASSERT_GE(changes.size(), 4u);
    EXPECT_LT(changes[2] - changes[1], changes[1] - changes[0]); // the pulse quickens
    EXPECT_GT(maxX, 0.02f);                                      // it rocks to one side...
    EXPECT_NEAR(egg->position().x, 0.f, 0.05f);                  // ...and back
    EXPECT_GE(minX, -0.05f);

    Node smoke = place("Sprites/effect/kemuriAnim");
    ASSERT_NE(smoke->script<game::_Up>(), nullptr);
    frames(10, kFrame);
    EXPECT_GT(smoke->position().y, 0.1f);
}

// A critical hit's burst: lightning strikes the enemy through four frames and is gone before the swirl.
TEST_F(ShippedPlacements, ACriticalHitStrikesLightningThatEndsWithItsLastFrame) {
    Node ef = place("Prefab/ef5");
    Node thunder = ef->findChild("thunder");
    ASSERT_TRUE(thunder);
    ASSERT_NE(thunder->script<game::thunCtrl>(), nullptr);
    Node bolt = thunder->findChild("thund1_4");
    ASSERT_TRUE(bolt);
    std::vector<std::string> shown;
    for (int k = 0; k < 30 && !gone(thunder); ++k) {
        eng->step(kFrame);
        if (gone(thunder))
            break;
        const std::string name = bolt->require<engine::SpriteRenderer>().sprite->name;
        if (shown.empty() || shown.back() != name)
            shown.push_back(name);
    }
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_TRUE(gone(thunder));
    EXPECT_FALSE(gone(ef->findChild("swirl")));
}

// A defeat's burst leaves flames that rise and fade out after the burst itself has gone.
TEST_F(ShippedPlacements, ADefeatBurstLeavesFlamesThatRiseAndFade) {
    Node bomb = place("Prefab/bomb");
    std::vector<Node> flames;
    for (const Node& c : bomb->children())
        if (c->script<game::_Honoo>())
            flames.push_back(c);
    ASSERT_FALSE(flames.empty());
    const float y0 = flames[0]->position().y;
    frames(36, kFrame); // 0.6 s
    EXPECT_TRUE(gone(bomb->findChild("burst")));
    EXPECT_FALSE(gone(flames[0]));
    EXPECT_GT(flames[0]->position().y, y0 + 0.4f);
    frames(60, kFrame); // 1.6 s: fading
    EXPECT_LT(flames[0]->require<engine::SpriteRenderer>().color.a, 1.f);
    frames(60, kFrame); // 2.6 s
    EXPECT_TRUE(gone(bomb));
}

// The hit and defeat effects' decorations: each sits on its shipped node and does its part there once
// the effect is placed (a streak flows off to the right leaving fading boxes behind it and shrinks away;
// the defeat burst's stars scatter outward; the lightning's last frame ends through its AnimEnd).
TEST_F(ShippedPlacements, EffectDecorationsSitOnTheirShippedNodesAndDoTheirPart) {
    const auto liveNamed = [this](const std::string& prefix) {
        int k = 0;
        for (const Node& n : eng->allNodes())
            if (!n->isTemplatePrototype() && !gone(n) && n->name().rfind(prefix, 0) == 0)
                ++k;
        return k;
    };
    struct Case {
        const char* tmpl;
        std::vector<std::string> path;
        std::function<bool(const Node&)> carries;
        std::function<void(const Node& root, const Node& n)> job;
    };
    const std::vector<Case> cases = {
        {"Prefab/ef1",
         {"streak"},
         [](const Node& n) { return n->script<game::_Nagareru>() != nullptr; },
         [&](const Node&, const Node& n) {
             const glm::vec3 p0 = n->position();
             const float s0 = n->localScale().x;
             frames(6, kFrame);
             const glm::vec3 d = n->position() - p0;
             EXPECT_GT(d.x, 0.02f) << "flows to the right";
             EXPECT_GT(d.x, 3.f * std::abs(d.y)) << d.x << " " << d.y;
             EXPECT_GT(liveNamed("box2"), 0) << "leaves a trail";
             frames(6, kFrame); // past half its life
             EXPECT_LT(n->localScale().x, s0) << "shrinks away";
             frames(10, kFrame);
             EXPECT_TRUE(gone(n));
             frames(20, kFrame);
             EXPECT_EQ(liveNamed("box2"), 0) << "the trail goes too";
         }},
        {"Prefab/bomb",
         {"burst", "star0"},
         [](const Node& n) { return n->script<game::Move>() != nullptr; },
         [&](const Node& root, const Node&) {
             std::vector<Node> stars;
             for (int k = 0; k < 4; ++k)
                 stars.push_back(root->findChild("burst")->findChild("star" + std::to_string(k)));
             frames(10, kFrame);
             float minGap = 1e9f;
             for (const Node& s : stars) {
                 ASSERT_TRUE(s);
                 ASSERT_NE(s->script<game::Move>(), nullptr);
                 minGap = std::min(minGap, glm::length(s->position() - root->position()));
             }
             EXPECT_GT(minGap, 0.5f) << "every star scatters away from the burst";
             EXPECT_GT(glm::length(stars[0]->position() - stars[1]->position()), 1.f) << "in different ways";
         }},
        {"Prefab/ef5",
         {"thunder", "thund1_4"},
         [](const Node& n) { return n->script<game::AnimEnd>() != nullptr; },
         [&](const Node&, const Node& n) {
             stepUntil([&] { return gone(n); }, kFrame, 60);
             EXPECT_TRUE(gone(n)) << "the bolt ends with its last frame";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        Node root = place(c.tmpl);
        Node n = root;
        for (const std::string& step : c.path)
            n = n ? n->findChild(step) : n;
        ASSERT_TRUE(n);
        ASSERT_TRUE(c.carries(n));
        c.job(root, n);
    }
}

// On the battle field the fighter's shadow keeps under it wherever it goes, and goes with it.
TEST_F(ShippedPlacements, TheFightersShadowFollowsTheFighter) {
    loadScene("SampleScene");
    frames(3, kFrame);
    Node shadow = find("playerShadow");
    Node player = find("player");
    ASSERT_TRUE(shadow && player);
    ASSERT_NE(shadow->script<game::_Position>(), nullptr);
    player->setPosition({1.25f, -0.5f, 0.f});
    frames(1, kFrame);
    // Where the fighter stands after the frame: its body may have been nudged there (an enemy of the
    // random wave it was put against), and the shadow goes with it either way.
    ASSERT_NEAR(player->position().x, 1.25f, 0.2f) << "the fighter was not moved";
    EXPECT_NEAR(shadow->position().x, player->position().x, 1e-3f);
    EXPECT_NEAR(shadow->position().y, player->position().y, 1e-3f);
    player->destroy();
    frames(2, kFrame);
    EXPECT_TRUE(gone(shadow));
}

// A defeat's burst, placed in play as the battle does, drops embers that fall one unit a second and go
// with the burst's remains.
TEST_F(ShippedPlacements, ADefeatBurstDropsEmbersThatGoWithIt) {
    auto& maker = make<game::_Kaiwa>("Maker");
    frames(1, kFrame);
    Node bomb;
    maker.AddTimerAction([&] { bomb = place("Prefab/bomb", {0.f, 1.f, 0.f}); }, 0.f);
    frames(2, kFrame);
    ASSERT_TRUE(bomb);
    Node ember = bomb->findChild("ember0");
    ASSERT_TRUE(ember);
    ASSERT_NE(ember->script<game::_Down>(), nullptr);
    const float y0 = ember->position().y;
    frames(30, kFrame);
    ASSERT_FALSE(gone(ember)) << "still in view";
    EXPECT_NEAR(ember->position().y, y0 - 0.5f, 0.02f);
    frames(120, kFrame);
    EXPECT_TRUE(gone(bomb));
    EXPECT_TRUE(gone(ember));
}

} // namespace
