#pragma once

#include "framework/Base.h"

namespace game {

// Rises at a steady speed.
class _Up : public Base {
public:
    float updval = 3.f;

    void Start2() override;
    void Update2() override;
};

} // namespace game
