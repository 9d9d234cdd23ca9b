/*
 * Looks up the node's ButtonState once, then polls it and passes tObject on when it reports a
 * release.
 */
#include "behaviours/_Button.h"

#include "behaviours/ButtonState.h"

namespace game {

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
