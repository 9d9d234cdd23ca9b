#pragma once

#include "platform/core/scene_script.h"

namespace game {

// The other phone platform's tracking prompt; nothing to ask here.
class IOSAdmobAlert : public engine::SceneScript {
public:
    void start() override {}
    void update() override {}
};

} // namespace game
