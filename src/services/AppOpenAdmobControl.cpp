#include "services/AppOpenAdmobControl.h"

#include "platform/core/script_registry.h"

namespace game {

bool AppOpenAdmobControl::OAdmobOpen = false;
int AppOpenAdmobControl::Counter = 0;

namespace {
engine::ScriptClass<AppOpenAdmobControl> reg("AppOpenAdmobControl");
} // namespace

} // namespace game
