#include "behaviours/Move.h"

#include "platform/core/device.h"
#include "platform/core/engine.h"

namespace game {

void Move::Start2() {}

// Halving the speed every frame makes the scatter a quick puff rather than a flight.
void Move::Update2() {
    self().setPosition(self().position() + vec * engine().deltaTime());
    vec *= 0.5f;
}

void Move::StartSet(Node g) {
    if (!g)
        return;
    self().setPosition(g->position());
    self().setActive(true);
    auto& rnd = engine().device();
    const float a = rnd.range(-5.f, 5.f);
    const float b = rnd.range(-5.f, 5.f);
    vec = {a, b, 0.f};
    Node me = node();
    AddTimerAction(
        [me] {
            if (me)
                me->setActive(false);
        },
        0.2f);
}

} // namespace game
