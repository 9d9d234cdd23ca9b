#pragma once

#include "platform/core/scene_script.h"

namespace game {

// Kept from a rewarded-interstitial trial; RewordControl does the work.
class RewardInter : public engine::SceneScript {};

} // namespace game
