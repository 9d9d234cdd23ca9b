#pragma once

#include "framework/Base.h"

namespace game {

// One stage button of a map: its rank stars and marks, hidden until the stage is open, and a short
// celebration the first time a newly opened stage is shown.
class mMapButton : public Base {
public:
    int stageCategory = 0; // map 0 to 5, or 6 for the time-attack button
    int stageIndex = 1;    // 1 to 15

    void Start2() override;
    void Update2() override {}
    void ButtonClick();
};

} // namespace game
