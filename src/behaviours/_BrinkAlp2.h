#pragma once

#include "framework/Base.h"

namespace game {

// An endless alpha blink between 0 and MaxAlp at one unit per second.
class _BrinkAlp2 : public Base {
private:
    float alp = 0.f;
    float adp = 1.f;

public:
    float MaxAlp = 0.5f;

    void Start2() override;
    void Update2() override;
};

} // namespace game
