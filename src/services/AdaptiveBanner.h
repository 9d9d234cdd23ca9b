#pragma once

#include "platform/core/scene_script.h"

namespace game {

// Kept from the phone build's banner sizes; the banner controller does the work.
class AdaptiveBanner : public engine::SceneScript {};

} // namespace game
