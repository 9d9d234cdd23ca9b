#include "services/NativeControl.h"

namespace game {} // namespace game
