#include "behaviours/CameraControl.h"

namespace game {

void CameraControl::measure() {
    const glm::vec3 rt = CamRightTop();
    const glm::vec3 lb = CamLeftBottom();
    camSiz = {rt.x - lb.x, rt.y - lb.y, 0.f};
}

// A scene without "bilobject" simply has nothing to list.
void CameraControl::Start2() {
    measure();
    bilLst = GetMyChildOnly(GO("bilobject"));
}

void CameraControl::Update2() {}

void CameraControl::TimeUpdate() {
    measure();
}

} // namespace game
