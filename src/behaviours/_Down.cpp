#include "behaviours/_Down.h"

#include "platform/core/engine.h"

namespace game {

void _Down::Start2() {}

// Not yet reported visible counts as out of view, so a node that starts off-screen goes at once.
void _Down::Update2() {
    const glm::vec3 p = self().position();
    self().setPosition({p.x, p.y - engine().deltaTime(), 0.f});
    if (!ifCameraIn())
        self().destroy();
}

} // namespace game
