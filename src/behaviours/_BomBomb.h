#pragma once

#include "framework/Base.h"

#include <functional>

namespace game {

// A bomb's fuse: it pulses faster and higher-pitched until it goes off 2 s after start.
class _BomBomb : public Base {
public:
    using BombCallBack = std::function<void()>;
    BombCallBack _BombCallBack;

private:
    glm::vec2 sc{0.f};
    bool bl = false;
    float tm = 0.f;

public:
    float _tm = 0.3f;
    float Sc = 1.1f;
    float Tm = 0.8f;

    void Start2() override;
    void Update2() override;
    void bauha();
};

} // namespace game
