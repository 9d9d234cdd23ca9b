#pragma once

#include "framework/Base.h"

namespace game {

// Emits a rising box once per period, spread a little left and right, in its own colour and sorting.
class efBox1Main : public Base {
public:
    bool TimeDelete = true;
    float Scale = 1.f;

    void Start2() override;
    void Update2() override;
    void TimeUpdate() override;
};

} // namespace game
