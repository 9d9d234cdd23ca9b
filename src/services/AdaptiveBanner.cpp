#include "services/AdaptiveBanner.h"

namespace game {} // namespace game
