#include "framework/FontNoChange.h"

#include "platform/core/script_registry.h"

namespace game {

static engine::ScriptClass<FontNoChange> regFontNoChange("FontNoChange");

} // namespace game
