#pragma once

#include "framework/Base.h"

namespace game {

// One flash on demand: OnStart() brings the alpha up to 1 in half a second, then it falls away.
class _BrinkAlpha : public Base {
private:
    float alp = 0.f;
    float adp = 1.f;

public:
    void Start2() override;
    void Update2() override;
    void OnStart();
};

} // namespace game
