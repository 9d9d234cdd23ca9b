#include "framework/FontNoChange.h"

#include "platform/script_registry.h"

namespace game {

static engine::ScriptClass<FontNoChange> regFontNoChange("FontNoChange");

} // namespace game
