#pragma once

#include "framework/Base.h"

namespace game {

// The hint hand of the first stage: it slides down from where it stands and jumps back every tm
// seconds.
class bHelpHand : public Base {
public:
    glm::vec2 vec{0.f, 0.f}; // start position
    float tm = 1.f;
    float _tm = 0.f;

    void Start2() override;
    void Update2() override;
};

} // namespace game
