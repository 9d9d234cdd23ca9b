#pragma once

#include "framework/Base.h"

#include <any>
#include <functional>

namespace game {

class ButtonState;

// A click relay: a release on the node (through its ButtonState) or a bound click hands the payload
// tObject to the callback.
class _Button : public Base {
public:
    using dOnClick = std::function<void(const std::any& tObject)>;

private:
    ButtonState* btnState = nullptr;

public:
    std::any tObject;
    dOnClick _dOnClick;

    void Start2() override;
    void Update2() override;
    void OnClick();
};

} // namespace game
