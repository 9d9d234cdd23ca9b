#pragma once

#include "framework/Base.h"

namespace game {

// Falls one unit per second and goes as soon as the camera does not see it.
class _Down : public Base {
public:
    void Start2() override;
    void Update2() override;
};

} // namespace game
