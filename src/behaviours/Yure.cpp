/*
 * Moves x by pp units per second and flips the sign in TimeUpdate; z is set to 0.
 */
#include "behaviours/Yure.h"

#include "platform/core/engine.h"

namespace game {

void Yure::Start2() {}

void Yure::Update2() {
    const glm::vec3 p = self().position();
    self().setPosition({p.x + pp * engine().deltaTime(), p.y, 0.f});
}

void Yure::TimeUpdate() {
    pp = -pp;
}

} // namespace game
