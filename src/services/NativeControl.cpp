#include "services/NativeControl.h"

#include "platform/core/script_registry.h"

namespace game {

namespace {
engine::ScriptClass<NativeControl> reg("NativeControl");
} // namespace

} // namespace game
