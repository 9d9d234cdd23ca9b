#include "behaviours/_BrinkAlpha.h"

#include "platform/core/engine.h"

namespace game {

void _BrinkAlpha::Start2() {
    alp = 0.f;
    adp = 0.f;
    SetAlpha(node(), 0.f);
}

void _BrinkAlpha::OnStart() {
    alp = 0.f;
    adp = 1.f;
    SetAlpha(node(), 0.f);
}

// The fall has no floor: below 0 the node is simply invisible until the next flash.
void _BrinkAlpha::Update2() {
    alp += adp * engine().deltaTime() * 2.f;
    SetAlpha(node(), alp);
    if (alp >= 1.f)
        adp = -adp;
}

} // namespace game
