#include "services/IOSAdmobAlert.h"

namespace game {} // namespace game
