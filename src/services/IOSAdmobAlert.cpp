#include "services/IOSAdmobAlert.h"

#include "platform/core/script_registry.h"

namespace game {

namespace {
engine::ScriptClass<IOSAdmobAlert> reg("IOSAdmobAlert");
} // namespace

} // namespace game
