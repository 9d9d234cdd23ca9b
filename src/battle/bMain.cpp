#include "battle/bMain.h"

namespace game {

std::shared_ptr<BugInfo> bMain::mb;
int bMain::StageIdx = 1;
int bMain::StageCategory = 0;
int bMain::StRank = 1;

} // namespace game
