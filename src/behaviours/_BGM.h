#pragma once

#include "platform/core/scene_script.h"

namespace game {

// Keeps the music node alive across scene loads. The first one to start survives and closes the door;
// every later one destroys its own node, so the kept music plays on. The map's battle hand-over
// destroys the kept node and opens the door again.
class _BGM : public engine::SceneScript {
public:
    static bool DontDestroyEnabled;

    void start() override;
};

} // namespace game
