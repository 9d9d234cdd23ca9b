#pragma once

#include "platform/core/scene_script.h"

namespace game {

// Spins about its own z axis.
class _Rotation : public engine::SceneScript {
public:
    float Rotate = 360.f;

    void update() override;
};

} // namespace game
