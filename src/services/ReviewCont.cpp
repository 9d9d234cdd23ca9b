#include "services/ReviewCont.h"

#include "platform/core/script_registry.h"

namespace game {

namespace {
engine::ScriptClass<ReviewCont> reg("ReviewCont", [](auto& c) { c.template base<Base>(); });
} // namespace

} // namespace game
