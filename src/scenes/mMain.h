#pragma once

#include "framework/Base.h"

#include <any>
#include <map>
#include <optional>

namespace game {

// The map scene: seven map tabs (six maps of fifteen stages and the time attack), the stage start
// panel with its rank choice and the cards of the bugs in sortie slots, and the hand-over to a battle.
class mMain : public Base {
public:
    // World y of "Contents" at the last hand-over, so the map comes back scrolled where the player left it.
    static float contYpos;
    int SelStIndex = 0;
    int StageRank = 1;
    // The rank chosen per stage index, shared by all maps for the life of the process.
    static std::map<int, int> StRanks;
    int selStageIndex = 0;
    int selStageCategory = 0;
    static int selStageBtn;

    void Start2() override;
    void Update2() override {}

    void StageSelect(int st);
    void StartPanelOpen(int stageCategory, int stIndex);
    void StartPanelOpen(int stIndex);
    void StartPanelTimeAtk();
    void RankButtonClick(int rank);
    // obj: the card's master row (a std::shared_ptr<BugInfo>).
    void BattleStart(const std::any& obj);

    // Whether the map of this category lets a bug of this rarity go out.
    static bool RarityAdmitted(int stageCategory, float rare);

private:
    void fillCards(int stageCategory);
    void prepareRankButtons(int stIndex);
    // The header text of map tab st (message texts), none for a tab that does not exist.
    std::optional<std::string> stageName(int st);
};

} // namespace game
