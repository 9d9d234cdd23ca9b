/*
 * Runs the hop as a sequence in step: 0 first flight, 1 landed, 2 second flight, 3 at rest. Start2
 * launches the body and schedules Del, which runs on its own timer whatever the step.
 */
#include "behaviours/_Bound.h"

#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"

namespace game {

void _Bound::Start2() {
    rbody = self().get<engine::Rigidbody2D>();
    const glm::vec3 p = self().position();
    bsps = {p.x, p.y};
    if (rbody) {
        rbody->gravityScale = 1.f;
        auto& dev = engine().device();
        const float fx = float(dev.range(-boundVal, boundVal));
        // With boundVal 50 the upward push starts at 50 here, but at 10 for the second hop.
        const float fy = float(dev.range(boundVal, 2 * boundVal));
        rbody->addForce({fx, fy}, engine::ForceMode2D::Force);
    }
    invoke("Del", dedTime);
}

void _Bound::Update2() {
    self().setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    if (!rbody)
        return;
    const glm::vec3 p = self().position();
    if (step == 1) {
        bsps = {p.x, p.y};
        rbody->gravityScale = 1.f;
        auto& dev = engine().device();
        const float fx = float(dev.range(-boundVal, boundVal));
        const float fy = float(dev.range(boundVal / 5, boundVal));
        rbody->addForce({fx, fy}, engine::ForceMode2D::Force);
        step = 2;
        return;
    }
    // Reached only at step 3, since step 1 has already restored gravity; the remaining speed fades
    // by 0.7 a frame.
    if (rbody->gravityScale != 1.f) {
        rbody->velocity *= 0.7f;
        return;
    }
    // Landing means falling 0.1 below the height where this hop began.
    if ((step == 0 || step == 2) && p.y < bsps.y - 0.1f) {
        if (_aud)
            SoundOn2(_aud);
        rbody->gravityScale = 0.f;
        rbody->velocity = {0.f, 0.f};
        step += 1;
        if (step == 3 && _cb)
            _cb();
    }
}

void _Bound::Del() {
    node()->destroy();
}

} // namespace game
