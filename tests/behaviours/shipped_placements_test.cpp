// The small behaviour scripts where the game carries them: each shipped template or scene node has its
// script, and the script does what it is there for once the template is placed or the scene runs.
#include "behaviour_fixture.h"

#include "behaviours/Yure.h"
#include "behaviours/_BomBomb.h"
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

} // namespace
