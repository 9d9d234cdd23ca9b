#pragma once

// The rock/scissors/paper rule of the battle's hits and the damage chain. Every multiplier is a
// single-precision float applied in the order the hit handlers apply them, and the product is
// truncated toward zero: the same chain in double, or with the steps merged, gives another whole
// number for ordinary attacks.

#include <optional>
#include <string>

namespace game::hits {

enum class BugType { None, Rock, Scissors, Paper };

// By BTL_TYPE: "1" or "4" rock, "2" scissors, "3" paper, anything else none.
BugType TypeOf(const std::optional<std::string>& btlType);

// 2 when the attacker's type beats the defender's, 0.5 the other way round, else 1.
float TypeFactor(const std::optional<std::string>& attacker, const std::optional<std::string>& defender);

// The hit effect template of an attacker's type, by the type read as a number and truncated.
std::string HitEffect(const std::optional<std::string>& attackerType);

// The player's multiplier: type factor, then x1.5 for a critical release, then the combo
// (hitComb / 10 + 1 with the hit already counted), then x2 while the attack item lasts.
float PlayerHitFactor(float typeFactor, bool critical, int hitComb, bool attackItem);
// The enemy's multiplier: type factor, then x0.5 while the guard item lasts; no combo, no critical.
float EnemyHitFactor(float typeFactor, bool guardItem);

// truncate(a x atk).
int Damage(float a, int atk);

} // namespace game::hits
