#include "behaviours/ButtonState.h"

#include "platform/core/script_registry.h"

namespace game {

namespace {
engine::ScriptClass<ButtonState> reg("ButtonState", [](auto& c) {
    c.method("OnPointerDown", &ButtonState::OnPointerDown);
    c.method("OnPointerUp", &ButtonState::OnPointerUp);
});
} // namespace

void ButtonState::OnPointerDown() {
    if (!pressed)
        down = true;
    pressed = true;
}

void ButtonState::OnPointerUp() {
    if (pressed)
        up = true;
    pressed = false;
}

bool ButtonState::IsDown() {
    const bool v = down;
    down = false;
    return v;
}

bool ButtonState::IsUp() {
    const bool v = up;
    up = false;
    return v;
}

} // namespace game
