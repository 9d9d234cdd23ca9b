#pragma once

// The level formulas and mass rules of a bug, shared by the battle, the map's start panel, the bug
// list and the egg draw so that every screen shows the numbers the battle fights with.
//
// Master columns are texts; they are read with Base::ic (float in the device culture, 0 when the
// text is not a number), so a broken column weakens a bug instead of failing a screen.

#include <optional>
#include <string>

namespace game {

class BugInfo;

// Truncation toward zero of a single-precision value, as the battle does it for every stat and damage;
// a value outside the int range (a broken table) gives 0 rather than undefined behaviour.
int TruncateToInt(float v);

// BASE_OFFE + ADD_OFFE * (lvl - 1), in single precision, truncated toward zero.
int BugAttack(const BugInfo& b);
int BugAttack(const BugInfo& b, int lvl);
// BASE_STMN + ADD_STMN * (lvl - 1), truncated the same way; a whole value kept as a float because the
// battle counts life down in floats.
float BugLife(const BugInfo& b);
float BugLife(const BugInfo& b, int lvl);

// Mass of the player's fighter by rarity R: 1 at R = 1, else R * 5 up to 3, R * 10 up to 6, R * 20
// above, truncated. A rarity-2 bug weighs 10 here.
int PlayerMass(const BugInfo& b);
int PlayerMass(float rare);
// Mass of an enemy: as the player's, but 1 for every R up to 2.
int EnemyMass(const BugInfo& b);
int EnemyMass(float rare);

// The slice of the type-mark sheet "Sprites/gutyokipa" for a BTL_TYPE: rock "1" or "4", scissors
// "2", paper "3"; none for any other value, which keeps whatever mark the node had.
std::optional<std::string> TypeMarkSlice(const std::optional<std::string>& btlType);
inline constexpr const char* TypeMarkSheet = "Sprites/gutyokipa";

} // namespace game
