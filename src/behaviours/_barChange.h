#pragma once

#include "platform/core/scene_script.h"

#include <glm/glm.hpp>

namespace game {

// A fixed 100 x 10 bar that grows from one share to another over one second.
class _barChange : public engine::SceneScript {
private:
    glm::vec3 bsize{0.f};
    float sa = 0.f;
    float sab = 0.f;

public:
    void start() override;
    void update() override;
    void Set(float start, float end);
};

} // namespace game
