#pragma once

#include "framework/Base.h"

namespace game {

// The preparation scene between the map and a battle: one random hint, then the battle.
class jMain : public Base {
public:
    void Start2() override;
    void Update2() override {}
};

} // namespace game
