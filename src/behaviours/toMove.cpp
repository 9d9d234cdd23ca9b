/*
 * Steps the node toward a target that stays unset until a timer picks it, then puts it back at the
 * start on arrival.
 */
#include "behaviours/toMove.h"

#include "platform/core/engine.h"

namespace game {

namespace {

glm::vec3 moveTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    // Returning the target itself prevents an overshoot and a division by zero below.
    if (len <= maxStep || len == 0.f)
        return to;
    return from + d / len * maxStep;
}
} // namespace

void toMove::Start2() {
    AddTimerAction(
        [this] {
            if (trg1)
                self().setPosition(trg1->position());
            trg = trg2;
        },
        0.5f);
}

void toMove::Update2() {
    if (!trg)
        return;
    // The target's position is read anew on each update, so a moving trg2 is followed.
    const glm::vec3 target = trg->position();
    self().setPosition(moveTowards(self().position(), target, 5.f * engine().deltaTime()));
    if (glm::length(self().position() - target) < 0.1f && trg1)
        self().setPosition(trg1->position());
}

} // namespace game
