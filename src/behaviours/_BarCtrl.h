#pragma once

#include "framework/Base.h"

namespace game {

// A bar sized as a share of its parent bar: set at once, or grown over one second (a fall is at once).
class _BarCtrl : public Base {
private:
    Node bsBar;
    float bkNxtVal = 0.f;
    float bsVal = 0.f;
    float sx = 0.f;
    float nx = 0.f;
    float mxx = 0.f;

public:
    void Start2() override;
    void Update2() override;
    void Set(float bsVal, float nxtVal);
    void Change(float bsVal, float nxtVal);

private:
    glm::vec2 barSize() const;
};

} // namespace game
