#pragma once

#include "framework/Base.h"

namespace game {

// A UI panel that shrinks step by step, once per period, until it fits its parent.
class _fadeIn : public Base {
public:
    void Start2() override;
    void Update2() override;
    void TimeUpdate() override;
};

} // namespace game
