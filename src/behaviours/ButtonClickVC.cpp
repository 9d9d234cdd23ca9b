#include "behaviours/ButtonClickVC.h"

#include "behaviours/ButtonState.h"
#include "platform/core/script_registry.h"

namespace game {

namespace {
engine::ScriptClass<ButtonClickVC> reg("ButtonClickVC");
} // namespace

void ButtonClickVC::start() {
    btnState = self().script<ButtonState>();
}

void ButtonClickVC::update() {
    if (!btnState)
        return;
    if (btnState->IsUp() && _OnClick)
        _OnClick(obj);
}

} // namespace game
