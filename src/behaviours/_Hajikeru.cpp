#include "behaviours/_Hajikeru.h"

#include "platform/core/device.h"
#include "platform/core/engine.h"

namespace game {

void _Hajikeru::Start2() {
    auto& rnd = engine().device();
    glm::vec2 force;
    if (circle) {
        force.x = static_cast<float>(rnd.range(-pw, pw));
        force.y = static_cast<float>(rnd.range(-pw, pw));
    } else if (up) {
        force = {static_cast<float>(rnd.range(-pw, pw)), static_cast<float>(pw)};
    } else {
        force.x = static_cast<float>(rnd.range(-pw, pw));
        force.y = static_cast<float>(rnd.range(-pw, pw));
    }
    // A particle without a body still shrinks and goes; it just does not fly.
    if (auto* body = RigidBody.get()) {
        body->gravityScale = 0.f;
        body->addForce(force, engine::ForceMode2D::Force);
    }
    if (circle || up) {
        const float a = Get角度(glm::vec2(0.f, 0.f), force) + 90.f;
        self().setLocalRotation(glm::angleAxis(glm::radians(a), glm::vec3(0.f, 0.f, 1.f)));
    }
    invoke("Del", 0.6f);
    invoke("Flg", 0.4f);
    sc = self().localScale();
}

// The factor is not clamped: it passes 0 just before the removal and shows mirrored for a frame or two.
void _Hajikeru::Update2() {
    if (!f)
        return;
    self().setLocalScale(scale * sc);
    scale -= 6.f * engine().deltaTime();
}

void _Hajikeru::Del() {
    self().destroy();
}
void _Hajikeru::Flg() {
    f = true;
}

} // namespace game
