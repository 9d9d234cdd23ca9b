/*
 * Moves the node with the pointer in three steps that share state: the begin step records depth,
 * grab offset, parent and position, the drag step uses the first two, and the end step restores
 * the others.
 */
#include "behaviours/_DDDrag.h"

#include "platform/core/camera.h"
#include "platform/core/engine.h"

namespace game {

void _DDDrag::onBeginDrag(const engine::PointerEvent& e) {
    engine::Camera* cam = engine().mainCamera();
    if (!cam)
        return;
    const glm::vec3 p = self().position();
    screenPoint = cam->worldToScreen(p);
    // Kept so the point where the node was grabbed stays under the pointer.
    offset = p - cam->screenToWorld(glm::vec3(e.position, screenPoint.z));
    parentTransform = self().parent();
    prevPos = {p.x, p.y};
}

void _DDDrag::onDrag(const engine::PointerEvent& e) {
    engine::Camera* cam = engine().mainCamera();
    if (!cam)
        return;
    self().setPosition(cam->screenToWorld(glm::vec3(e.position, screenPoint.z)) + offset);
}

void _DDDrag::onEndDrag(const engine::PointerEvent&) {
    self().setParent(parentTransform, true);
    self().setPosition({prevPos.x, prevPos.y, 0.f});
    glm::vec3 lp = self().localPosition();
    // World z 0 need not be local z 0 under the parent, so the local depth is cleared separately.
    lp.z = 0.f;
    self().setLocalPosition(lp);
}

} // namespace game
