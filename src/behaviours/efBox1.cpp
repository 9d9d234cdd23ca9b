#include "behaviours/efBox1.h"

#include "platform/core/engine.h"

namespace game {

void efBox1::Start2() {
    const glm::vec3 s = self().localScale();
    sc = {s.x, s.y};
    self().setLocalScale({sc.x, 0.1f * sc.y, 0.f});
    invoke("Del", delTime);
}

void efBox1::Update2() {
    const glm::vec3 p = self().position();
    self().setPosition({p.x, p.y + upSpeed * engine().deltaTime(), 0.f});
}

// Grows by v per period until it passes its start height, then shrinks by v2: the overshoot is the pop.
void efBox1::TimeUpdate() {
    const float h = self().localScale().y * v;
    self().setLocalScale({sc.x, h, 0.f});
    if (h > sc.y)
        v = v2;
}

void efBox1::Del() {
    self().destroy();
}

} // namespace game
