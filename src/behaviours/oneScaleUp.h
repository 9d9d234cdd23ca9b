#pragma once

#include "platform/core/scene_script.h"

#include <glm/glm.hpp>

namespace game {

// The double pulse of the player's fighter when it picks up an item: grow, restore, grow, restore,
// 0.1 seconds each.
class oneScaleUp : public engine::SceneScript {
private:
    glm::vec2 bs{0.f, 0.f};
    float tm = 0.f;
    float _tm = 0.1f;
    int step = 99;

public:
    void start() override;
    void update() override;
    void OnStart();
};

} // namespace game
