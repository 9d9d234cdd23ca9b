#include "services/RewardInter.h"

namespace game {} // namespace game
