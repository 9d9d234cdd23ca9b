#pragma once

#include "framework/Base.h"

namespace game {

// A spinning shot that flies to the right, leaves a trail and shrinks away in the second half of its life.
class _Nagareru : public Base {
public:
    float DelTime = 1.f;

private:
    glm::vec3 sc{0.f};
    float scale = 1.f;
    bool f = false;

public:
    bool scaleFlg = true;

    void Start2() override;
    void Update2() override;
    void Del();
    void Flg();
};

} // namespace game
