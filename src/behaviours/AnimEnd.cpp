#include "behaviours/AnimEnd.h"

namespace game {

namespace {
engine::ScriptClass<AnimEnd> reg("AnimEnd", [](auto& c) { AnimEnd::describe(c); });
} // namespace

void AnimEnd::describe(engine::ScriptClassBuilder<AnimEnd>& c) {
    c.method("End", &AnimEnd::End);
    c.method("ObjDestroy", &AnimEnd::ObjDestroy);
}

void AnimEnd::End() {
    self().setActive(false);
}
void AnimEnd::ObjDestroy() {
    self().destroy();
}

} // namespace game
