#pragma once

#include "data/BugInfo.h"

#include <memory>

namespace game {

// The battle scene's controller. For now it holds only what the map hands over to the next battle;
// these values live for the whole process and keep their values from one battle to the next.
class bMain {
public:
    // The bug the player fights with; a battle started without one fights with the row "btl111".
    static std::shared_ptr<BugInfo> mb;
    static int StageIdx;      // 1 to 15; 1 in time attack
    static int StageCategory; // 0 to 5 the six maps, 6 time attack
    static int StRank;        // 1 to 6
};

} // namespace game
