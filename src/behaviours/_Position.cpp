#include "behaviours/_Position.h"

#include "platform/core/script_registry.h"

namespace game {

namespace {
engine::ScriptClass<_Position> reg("_Position", [](auto& c) { c.field("trg", &_Position::trg); });
} // namespace

void _Position::update() {
    if (!trg) {
        self().destroy();
        return;
    }
    self().setPosition(trg->position());
}

} // namespace game
