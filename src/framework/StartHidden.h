#pragma once

#include "platform/core/scene_script.h"

namespace game {

// Marker: the once-per-scene set-up deactivates every node that carries it. Only its presence counts.
class StartHidden : public engine::SceneScript {};

} // namespace game
