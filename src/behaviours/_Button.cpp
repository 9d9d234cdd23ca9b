#include "behaviours/_Button.h"

#include "behaviours/ButtonState.h"
#include "platform/core/script_registry.h"

namespace game {

namespace {
engine::ScriptClass<_Button> reg("_Button", [](auto& c) {
    c.template base<Base>();
    c.method("OnClick", &_Button::OnClick);
});
} // namespace

void _Button::Start2() {
    btnState = self().script<ButtonState>();
}

void _Button::Update2() {
    if (btnState && btnState->IsUp() && _dOnClick)
        _dOnClick(tObject);
}

void _Button::OnClick() {
    if (_dOnClick)
        _dOnClick(tObject);
}

} // namespace game
