#pragma once

#include "platform/core/scene_script.h"
#include "platform/core/script_registry.h"

namespace game {

// The ends of one-shot animations: their clips call End or ObjDestroy by name when they finish.
class AnimEnd : public engine::SceneScript {
private:
    void End();
    void ObjDestroy();

public:
    static void describe(engine::ScriptClassBuilder<AnimEnd>& c);
};

} // namespace game
