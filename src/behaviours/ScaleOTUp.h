#pragma once

#include "framework/Base.h"

namespace game {

// The pop of a cage that a bug reached: 1.2 times its size for 0.7 seconds.
class ScaleOTUp : public Base {
private:
    glm::vec2 bssc{0.f, 0.f};

public:
    AudioClip aud;

    void Start2() override;
    void Update2() override {}
    void ScaleUp();
};

} // namespace game
