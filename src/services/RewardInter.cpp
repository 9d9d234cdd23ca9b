#include "services/RewardInter.h"

#include "platform/core/script_registry.h"

namespace game {

namespace {
engine::ScriptClass<RewardInter> reg("RewardInter");
} // namespace

} // namespace game
