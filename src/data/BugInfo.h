#pragma once

#include "data/xml_form.h"

#include <optional>
#include <span>
#include <string>

namespace game {

// One row of the bug master with the player's progress on it. The master columns stay texts exactly
// as the table gave them (null before a row is loaded); readers convert them where they need numbers.
class BugInfo {
public:
    static constexpr const char* ClassName = "BugInfo";

    std::optional<std::string> TYPE_NAME;
    std::optional<std::string> TYPE_NAME_EN;
    std::optional<std::string> TAKRO_TYPE;
    std::optional<std::string> IMG;
    std::optional<std::string> RARE;
    bool FLG = false;
    std::optional<std::string> TYPE_ID;
    std::optional<std::string> MS_SKIL;
    std::optional<std::string> DROP_SKIL;
    std::optional<std::string> DR_R;
    std::optional<std::string> DR_O;
    std::optional<std::string> DR_D;
    std::optional<std::string> DROP_SKIL_RATE;
    std::optional<std::string> GET_BASE_EXP;
    std::optional<std::string> BTL_TYPE;
    std::optional<std::string> BASE_STMN;
    std::optional<std::string> BASE_OFFE;
    std::optional<std::string> BASE_RECV;
    std::optional<std::string> ADD_STMN;
    std::optional<std::string> ADD_OFFE;
    std::optional<std::string> ADD_RECV;
    std::optional<std::string> LEVELUP_BASE;
    std::optional<std::string> MAX_LEVEL;
    std::optional<std::string> BUY_COIN;
    int slot = 0;
    int lvl = 1;
    int nxtLvl = 1;
    int bsNxtLvl = 1;
    int prmAtk = 0;
    int prmLife = 0;
    int prmWait = 0;

    bool operator==(const BugInfo&) const = default;

    // The stored fields in declaration order.
    static std::span<const data::FieldDesc<BugInfo>> Fields();
};

// What a result card (a captured bug after a battle, a drawn egg) shows for one more copy of a bug.
struct CopyCount {
    bool isNew = false; // the bug was not owned: it is now, and a second copy counts as owned
    bool lvUp = false;  // the copy finished the countdown: one level more, a new countdown of lvl / 2
};

// Counts one copy on `row` (the cards' snapshot of the save, not what is stored: the store raises
// levels by its own rule) and tells what its card shows.
CopyCount CountCopy(BugInfo& row);

// The filled part of the row's level bar, 1 - nxtLvl / bsNxtLvl; none for a countdown base of 0 (a
// damaged save), which each screen shows its own way.
std::optional<float> LevelBarFill(const BugInfo& row);

} // namespace game
