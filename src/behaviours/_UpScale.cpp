#include "behaviours/_UpScale.h"

#include "platform/core/engine.h"

namespace game {

// The removal is asked for again in every frame after the stop; the first one asked is the one that
// runs, so the node goes delCounter seconds after the frame in which it stopped.
void _UpScale::update() {
    const glm::vec3 p = self().position();
    self().setPosition({p.x, p.y + upVal * engine().deltaTime(), 0.f});
    upVal *= 0.9f;
    if (upVal <= 0.001f) {
        if (delCounter > 0.f)
            invoke("Del", delCounter);
        else
            self().destroy();
    }
}

void _UpScale::Del() {
    self().destroy();
}

} // namespace game
