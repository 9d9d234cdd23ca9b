/*
 * Finds the ButtonState once at start, then polls it every frame.
 */
#include "behaviours/ButtonClickVC.h"

#include "behaviours/ButtonState.h"

namespace game {

void ButtonClickVC::start() {
    btnState = self().script<ButtonState>();
}

void ButtonClickVC::update() {
    if (!btnState)
        return;
    // IsUp comes first, so a release is used up even with no callback set.
    if (btnState->IsUp() && _OnClick)
        _OnClick(obj);
}

} // namespace game
