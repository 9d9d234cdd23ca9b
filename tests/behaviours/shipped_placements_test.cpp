// The small behaviour scripts where the game carries them: each shipped template or scene node has its
// script, and the script does what it is there for once the template is placed or the scene runs.
#include "behaviour_fixture.h"

#include "behaviours/Yure.h"
#include "behaviours/_BomBomb.h"
#include "behaviours/_Honoo.h"
#include "behaviours/thunCtrl.h"
#include "behaviours/_Up.h"

#include <algorithm>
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

} // namespace
