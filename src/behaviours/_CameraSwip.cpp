/*
 * Turns a held pointer into camera movement, frame by frame. A press sets the anchor, each held
 * frame pans by the distance from it, and release ends the drag.
 */
#include "behaviours/_CameraSwip.h"

#include "platform/core/engine.h"

namespace game {

void _CameraSwip::lateUpdate() {
    if (!cameraTaken) {
        mainCamera = ComponentRef<engine::Camera>(node());
        cameraTaken = true;
    }
    const engine::InputState& in = engine().input();
    const glm::vec2 p = in.pointerPosition();
    bool dragging = false;
    if (in.buttonDown(0)) {
        start = {p.x, p.y, 0.f};
        mv = true;
        dragging = true;
    } else {
        dragging = mv;
    }
    if (dragging && in.buttonHeld(0)) {
        end = {p.x, p.y, 0.f};
        // Pixels times frame time: a slow, frame-rate-bound pan, kept as the scenes were tuned to it.
        const float dt = engine().deltaTime();
        if (mainCamera) {
            engine::SceneNode& cam = *mainCamera.node();
            // Start minus end moves the camera against the pointer: 10 pixels right in a 0.02 s
            // frame gives x = -0.1.
            const glm::vec3 d((start.x - end.x) * dt * 0.5f, (start.y - end.y) * dt * 0.5f, 0.f);
            cam.setLocalPosition(cam.localPosition() + cam.localRotation() * d);
        }
        // The anchor follows the pointer, so the next frame pans only by new movement.
        start = end;
    }
    if (in.buttonUp(0)) {
        mv = false;
        end = {p.x, p.y, 0.f};
        deltaX = start.x - end.x;
    }
}

} // namespace game
