/*
 * Works out a hit from the two type texts: TypeFactor starts the multiplier, one of the two hit
 * factors extends it, and Damage applies it to the attack and truncates.
 */
#include "battle/hit_rules.h"

#include "battle/bug_stats.h"
#include "framework/Base.h"

namespace game::hits {

BugType TypeOf(const std::optional<std::string>& t) {
    if (!t)
        return BugType::None;
    if (*t == "1" || *t == "4")
        return BugType::Rock;
    if (*t == "2")
        return BugType::Scissors;
    if (*t == "3")
        return BugType::Paper;
    return BugType::None;
}

namespace {
bool beats(BugType a, BugType b) {
    return (a == BugType::Rock && b == BugType::Scissors) ||
           (a == BugType::Scissors && b == BugType::Paper) || (a == BugType::Paper && b == BugType::Rock);
}
} // namespace

float TypeFactor(const std::optional<std::string>& attacker, const std::optional<std::string>& defender) {
    const BugType a = TypeOf(attacker);
    const BugType d = TypeOf(defender);
    // Equal types, or None on either side, win neither test and give 1.
    if (beats(a, d))
        return 2.f;
    if (beats(d, a))
        return 0.5f;
    return 1.f;
}

std::string HitEffect(const std::optional<std::string>& attackerType) {
    // Text that is not a number reads as 0 and so takes the default effect, the same as type 3.
    switch (TruncateToInt(Base::ic(attackerType))) {
    case 1:
    case 4:
        return "Prefab/ef1";
    case 2:
        return "Prefab/ef2";
    default:
        return "Prefab/ef3";
    }
}

float PlayerHitFactor(float typeFactor, bool critical, int hitComb, bool attackItem) {
    float a = typeFactor;
    if (critical)
        a *= 1.5f;
    // A beating type, a critical, 5 hits and the item give 2 * 1.5 * 1.5 * 2 = 9, so an attack of
    // 10 deals 90.
    a *= static_cast<float>(hitComb) / 10.f + 1.f;
    if (attackItem)
        a *= 2.f;
    return a;
}

float EnemyHitFactor(float typeFactor, bool guardItem) {
    float a = typeFactor;
    if (guardItem)
        a *= 0.5f;
    return a;
}

int Damage(float a, int atk) {
    return TruncateToInt(a * static_cast<float>(atk));
}

} // namespace game::hits
