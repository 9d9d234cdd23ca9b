/*
 * Registers both methods by name; End only deactivates the node, while ObjDestroy removes it.
 */
#include "behaviours/AnimEnd.h"

namespace game {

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
