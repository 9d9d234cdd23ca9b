#pragma once

#include "framework/Base.h"

namespace game {

// A flame: flickers its width, rises, shows for about a second, fades over the next and goes.
class _Honoo : public Base {
private:
    glm::vec2 sc{0.f};
    int v = 1;
    float br = 1.f;
    float upy = 1.f;
    float alf = 2.f;

public:
    void Start2() override;
    void Update2() override;
};

} // namespace game
