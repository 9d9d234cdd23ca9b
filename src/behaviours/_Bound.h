#pragma once

#include "framework/Base.h"

#include <functional>

namespace engine {
struct Rigidbody2D;
} // namespace engine

namespace game {

// The little double hop of a captured or hatched bug: up, land, a lower hop, land, then still, and
// gone dedTime seconds after it began.
class _Bound : public Base {
public:
    using wcCallBack = std::function<void()>;

private:
    engine::Rigidbody2D* rbody = nullptr;
    glm::vec2 bsps{0.f, 0.f};

public:
    float dedTime = 0.5f;
    int boundVal = 50;
    AudioClip _aud;
    wcCallBack _cb;

private:
    int step = 0;

public:
    void DedTime(float value) { dedTime = value; }
    void BoundVal(int value) { boundVal = value; }

    void Start2() override;
    void Update2() override;
    void Del();
};

} // namespace game
