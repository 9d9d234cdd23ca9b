#pragma once

#include "framework/Base.h"

namespace game {

// Sways sideways, turning back once per period.
class Yure : public Base {
private:
    float pp = 0.2f;

public:
    void Start2() override;
    void Update2() override;
    void TimeUpdate() override;
};

} // namespace game
