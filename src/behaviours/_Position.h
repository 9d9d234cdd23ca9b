#pragma once

#include "platform/core/scene_script.h"

namespace game {

// Follows another node; goes when that node is gone.
class _Position : public engine::SceneScript {
public:
    engine::Node trg;

    void update() override;
};

} // namespace game
