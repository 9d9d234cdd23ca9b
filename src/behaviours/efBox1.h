#pragma once

#include "framework/Base.h"

namespace game {

// A box that pops up from flat, overshoots its height, settles while it rises, and goes.
class efBox1 : public Base {
public:
    float delTime = 1.f;

private:
    glm::vec2 sc{0.f};

public:
    float v = 1.1f;
    float v2 = 0.9f;
    float upSpeed = 2.f;

    void Start2() override;
    void Update2() override;
    void TimeUpdate() override;
    void Del();
};

} // namespace game
