#pragma once

#include "framework/Base.h"
#include "platform/core/scene_script.h"

namespace game {

// Drag on the screen to pan the camera the other way; runs after every other per-frame script.
class _CameraSwip : public engine::SceneScript {
public:
    glm::vec3 start{0.f};
    glm::vec3 end{0.f};
    float deltaX = 0.f;
    ComponentRef<engine::Camera> mainCamera;

private:
    bool mv = false;
    bool cameraTaken = false;

public:
    // The field `start` hides the engine's start hook, so the camera is taken in the first late frame.
    void lateUpdate() override;
};

} // namespace game
