/*
 * Moves alp by adp per second, so it can pass either end by one frame's step.
 */
#include "behaviours/_BrinkAlp2.h"

#include "platform/core/engine.h"

namespace game {

void _BrinkAlp2::Start2() {
    alp = 0.f;
    adp = 1.f;
    SetAlpha(node(), 0.f);
}

void _BrinkAlp2::Update2() {
    alp += adp * engine().deltaTime();
    SetAlpha(node(), alp);
    // Testing the sign too stops a second flip while alp is still past the end.
    if (alp >= MaxAlp && adp >= 1.f)
        adp = -adp;
    if (alp <= 0.f && adp <= -1.f)
        adp = -adp;
}

} // namespace game
