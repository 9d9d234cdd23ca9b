#pragma once

#include "framework/Base.h"

#include <vector>

namespace game {

// The swirl shown when something appears: the node spins and grows, its children counter-spin so they
// keep their orientation on screen while they shrink away; once per period it starts small again.
class efToujou : public Base {
private:
    std::vector<Node> lst;
    bool bl = false;
    float sc = 0.1f;

public:
    void Start2() override;
    void Update2() override;
    void TimeUpdate() override;
};

} // namespace game
