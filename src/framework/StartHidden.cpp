#include "framework/StartHidden.h"

#include "platform/core/script_registry.h"

namespace game {

static engine::ScriptClass<StartHidden> regStartHidden("StartHidden");

} // namespace game
