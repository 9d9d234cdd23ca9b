#include "framework/StartHidden.h"

namespace game {} // namespace game
