/*
 * Adds updval units per second to the height and sets world z to 0.
 */
#include "behaviours/_Up.h"

#include "platform/core/engine.h"

namespace game {

void _Up::Start2() {}

void _Up::Update2() {
    const glm::vec3 p = self().position();
    self().setPosition({p.x, p.y + updval * engine().deltaTime(), 0.f});
}

} // namespace game
