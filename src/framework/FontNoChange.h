#pragma once

#include "platform/core/scene_script.h"

namespace game {

// Marker: the font rule leaves the text of this node alone (the built-in font of non-Japanese devices
// still replaces it). Only its presence counts.
class FontNoChange : public engine::SceneScript {};

} // namespace game
