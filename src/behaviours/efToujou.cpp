/*
 * Spins and scales the node every frame from the shared size sc, which TimeUpdate() resets. The
 * children are collected once at the start and join in when the timer sets bl.
 */
#include "behaviours/efToujou.h"

#include "platform/core/engine.h"

namespace game {

namespace {

glm::quat aboutZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.f, 0.f, 1.f));
}
} // namespace

void efToujou::Start2() {
    lst = GetMyChildOnly(node());
    AddTimerAction([this] { bl = true; }, 0.3f);
}

void efToujou::Update2() {
    const float dt = engine().deltaTime();
    self().setLocalRotation(self().localRotation() * aboutZ(540.f * dt));
    // Grows by 2 per second: from 0.1, the scale reaches 0.7 after 0.3 s.
    sc += 2.f * dt;
    self().setLocalScale({sc, sc, 1.f});
    if (!bl)
        return;
    for (const Node& n : lst) {
        if (!n)
            continue;
        n->setLocalRotation(n->localRotation() * aboutZ(-540.f * dt));
        const glm::vec3 s = n->localScale();
        // Applied per frame, not per second: ten frames leave about 3 percent.
        n->setLocalScale({0.7f * s.x, 0.7f * s.y, 1.f});
    }
}

void efToujou::TimeUpdate() {
    self().setLocalScale({0.1f, 0.1f, 1.f});
    sc = 0.1f;
}

} // namespace game
