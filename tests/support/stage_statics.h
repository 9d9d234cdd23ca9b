#pragma once
// The map's and the battle's statics live for the process: the stage a battle is for and its bug, the
// map's scroll and picked stage, the battle's hit-stop and combo. Fixtures that play the map or a
// battle put them back at their start values before and after every test.
#include "battle/bMain.h"
#include "scenes/mMain.h"

namespace testsupport {

inline void resetStageStatics() {
    game::mMain::contYpos = 0.f;
    game::mMain::StRanks.clear();
    game::mMain::selStageBtn = 0;
    game::bMain::mb.reset();
    game::bMain::StageIdx = 1;
    game::bMain::StageCategory = 0;
    game::bMain::StRank = 1;
    game::bMain::StopTime = 0.f;
    game::bMain::atackMode = 0;
    game::bMain::hitComb = 0;
}

} // namespace testsupport
