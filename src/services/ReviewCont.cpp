#include "services/ReviewCont.h"

namespace game {} // namespace game
