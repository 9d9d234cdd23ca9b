/*
 * Turns a bug's text columns into attack, life and mass. The overloads taking a BugInfo read the
 * columns and pass plain numbers on, and every result goes through TruncateToInt unless it is a
 * fixed 1.
 */
#include "battle/bug_stats.h"

#include "data/BugInfo.h"
#include "framework/Base.h"

namespace game {

int TruncateToInt(float v) {
    // Written as a negated range so that NaN, which fails both comparisons, also gives 0.
    if (!(v > -2147483520.f && v < 2147483520.f))
        return 0;
    return static_cast<int>(v);
}

namespace {
int truncated(float v) {
    return TruncateToInt(v);
}

int massAbove(float r) {
    // The steps jump at their limits: 3 gives 15, 4 gives 40 and 7 gives 140.
    if (r <= 3.f)
        return truncated(r * 5.f);
    if (r <= 6.f)
        return truncated(r * 10.f);
    return truncated(r * 20.f);
}
} // namespace

int BugAttack(const BugInfo& b) {
    return BugAttack(b, b.lvl);
}

int BugAttack(const BugInfo& b, int lvl) {
    // With base 10, growth 3 and level 5 this is 10 + 3 * 4 = 22.
    const float v = Base::ic(b.BASE_OFFE) + Base::ic(b.ADD_OFFE) * (static_cast<float>(lvl) - 1.f);
    return truncated(v);
}

float BugLife(const BugInfo& b) {
    return BugLife(b, b.lvl);
}

float BugLife(const BugInfo& b, int lvl) {
    const float v = Base::ic(b.BASE_STMN) + Base::ic(b.ADD_STMN) * (static_cast<float>(lvl) - 1.f);
    return static_cast<float>(truncated(v));
}

int PlayerMass(const BugInfo& b) {
    return PlayerMass(Base::ic(b.RARE));
}

int PlayerMass(float rare) {
    if (rare == 1.f)
        return 1;
    return massAbove(rare);
}

int EnemyMass(const BugInfo& b) {
    return EnemyMass(Base::ic(b.RARE));
}

int EnemyMass(float rare) {
    if (rare <= 2.f)
        return 1;
    return massAbove(rare);
}

std::optional<std::string> TypeMarkSlice(const std::optional<std::string>& btlType) {
    if (!btlType)
        return std::nullopt;
    if (*btlType == "1" || *btlType == "4")
        return "gutyokipa_0";
    if (*btlType == "2")
        return "gutyokipa_1";
    if (*btlType == "3")
        return "gutyokipa_2";
    return std::nullopt;
}

} // namespace game
