#pragma once

#include "framework/Base.h"

namespace game {

// A burst particle: pushed once in a random direction, it shrinks away from 0.4 s and goes at 0.6 s.
class _Hajikeru : public Base {
private:
    int pw = 200;

public:
    bool up = false;
    bool circle = false;

private:
    glm::vec3 sc{0.f};
    float scale = 1.f;
    bool f = false;

public:
    void Start2() override;
    void Update2() override;
    void Del();
    void Flg();
};

} // namespace game
