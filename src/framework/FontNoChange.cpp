#include "framework/FontNoChange.h"

namespace game {} // namespace game
