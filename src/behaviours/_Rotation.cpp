/*
 * Turns the node by Rotate degrees per second; at 360, a 0.02 s frame adds 7.2 degrees.
 */
#include "behaviours/_Rotation.h"

#include "platform/core/engine.h"

namespace game {

void _Rotation::update() {
    const float deg = Rotate * engine().deltaTime();
    self().setLocalRotation(self().localRotation() *
                            glm::angleAxis(glm::radians(deg), glm::vec3(0.f, 0.f, 1.f)));
}

} // namespace game
