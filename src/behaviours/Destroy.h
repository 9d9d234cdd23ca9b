#pragma once

#include "framework/Base.h"

namespace game {

// Removes its node after Time seconds, or, with FrameOutDest, as soon as the camera does not see it.
class Destroy : public Base {
public:
    float Time = 0.f;
    bool FrameOutDest = false;

    void Start2() override;
    void Update2() override;
    void Dest();
};

} // namespace game
