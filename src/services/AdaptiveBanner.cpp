#include "services/AdaptiveBanner.h"

#include "platform/core/script_registry.h"

namespace game {

namespace {
engine::ScriptClass<AdaptiveBanner> reg("AdaptiveBanner");
} // namespace

} // namespace game
