#pragma once

#include "framework/Base.h"

namespace game {

// A grey pulse: the colour swings between 0.6 and 0.5 grey in steps of 0.05.
class _Brink : public Base {
private:
    float tm = 0.1f;
    float tmt = 0.f;
    float _clrf = -0.05f;

public:
    void Start2() override;
    void Update2() override;
};

} // namespace game
