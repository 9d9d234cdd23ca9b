/*
 * Latches an edge only when pressed really changes, so a repeated down or stray up adds nothing;
 * reading an edge clears it.
 */
#include "behaviours/ButtonState.h"

namespace game {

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
