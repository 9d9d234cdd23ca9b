#include "battle/bHelpHand.h"

#include "platform/core/engine.h"

namespace game {

void bHelpHand::Start2() {
    vec = glm::vec2(self().position());
}

void bHelpHand::Update2() {
    const float dt = engine().deltaTime();
    // Slides down at 2 units a second and jumps back every tm seconds.
    self().setPosition(glm::vec3(vec.x, self().position().y - 2.f * dt, 0.f));
    _tm += dt;
    if (_tm > tm) {
        self().setPosition(glm::vec3(vec.x, vec.y, 0.f));
        _tm = 0.f;
    }
}

} // namespace game
