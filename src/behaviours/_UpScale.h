#pragma once

#include "platform/core/scene_script.h"

namespace game {

// Rises with a speed that dies away by a tenth each frame; once it has stopped the node goes, at once
// or delCounter seconds later.
class _UpScale : public engine::SceneScript {
public:
    float upVal = 3.f;
    float delCounter = 0.f;

    void update() override;
    void Del();
};

} // namespace game
