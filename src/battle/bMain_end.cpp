// The end of a battle: the captured-bug cards, the clear with its rewards, the doubled coins and the
// time-attack end.
#include "battle/bMain.h"

namespace game {

void bMain::CharOpen() {}

void bMain::GameClear() {}

void bMain::CongAdmobButton() {}

void bMain::TimeAtackEnd() {
    if (TimeAtackEndFlg)
        return;
    TimeAtackEndFlg = true;
}

void bMain::TimeAtackEnd2() {}

} // namespace game
