#include "behaviours/_BrinkAlp2.h"

#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

namespace game {

namespace {
engine::ScriptClass<_BrinkAlp2> reg("_BrinkAlp2", [](auto& c) {
    c.template base<Base>();
    c.field("MaxAlp", &_BrinkAlp2::MaxAlp);
});
} // namespace

void _BrinkAlp2::Start2() {
    alp = 0.f;
    adp = 1.f;
    SetAlpha(node(), 0.f);
}

void _BrinkAlp2::Update2() {
    alp += adp * engine().deltaTime();
    SetAlpha(node(), alp);
    if (alp >= MaxAlp && adp >= 1.f)
        adp = -adp;
    if (alp <= 0.f && adp <= -1.f)
        adp = -adp;
}

} // namespace game
