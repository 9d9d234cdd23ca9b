/*
 * Turns rank, stage, mode and battle step into the figures of a wave, and finds a free standing
 * place for an enemy. Nothing is remembered between calls, so they may come in any order.
 * PoolCopies takes its limits from PoolThresholds, BossFor reads a constant table, and FreePlace
 * tests each candidate with clear.
 */
#include "battle/wave_rules.h"

#include <cmath>

namespace game::waves {

Thresholds PoolThresholds(int rank) {
    switch (rank) {
    case 3:
        return {2.f, 3.f, 4.f};
    case 5:
    case 6:
        return {5.f, 6.f, 7.f};
    default:
        return {3.f, 4.f, 5.f};
    }
}

int PoolCopies(float rare, int stageIdx, int rank, bool timeAttack, int btlStep) {
    const Thresholds t = PoolThresholds(rank);
    int n = 0;
    // The three tests overlap. At rank 3 and stage 3, rarity 2 passes all of them and gives 3
    // copies, rarity 4 only the last and gives 1.
    if (stageIdx <= 5 && rare <= t.t1)
        ++n;
    if (stageIdx <= 10 && rare <= t.t2)
        ++n;
    if (stageIdx <= 15 && rare <= t.t3)
        ++n;
    if (timeAttack) {
        int k = btlStep % 9;
        if (k == 0)
            k = 9;
        // Independent of the thresholds: at step 18 k is 9, so rarity 9 gets a copy here though it
        // is above every t3. A fractional rarity never matches.
        if (rare == static_cast<float>(k))
            ++n;
    }
    return n;
}

int WaveSize(int rank, int stageIdx, bool timeAttack, int btlStep) {
    if (timeAttack) {
        if (btlStep <= 1)
            return 3;
        if (btlStep <= 4)
            return 4;
        if (btlStep <= 6)
            return 5;
        if (btlStep <= 8)
            return 6;
        return 7;
    }
    const bool early = stageIdx <= 5;
    if (rank <= 3)
        return early ? 5 : 6;
    return early ? 6 : 7;
}

Stats EnemyStats(int stageIdx, int rank, bool timeAttack, int btlStep) {
    if (timeAttack)
        return {10 * btlStep + 20, 50 * btlStep + 200};
    // Stage 4 at rank 2 gives m = 8, so attack 40 and life 800; rank 0 would give zeros.
    const int m = stageIdx * rank;
    return {5 * m, 100 * m};
}

namespace {
struct Row {
    Boss stage5, stage10, stage15;
};
// Ranks 0 to 5. Rank 0 is never handed over by the map; ranks 3 to 5 repeat the stats of 1 and 2.
const Row kBosses[] = {
    {{"btl9", 50, 1000}, {"btf47", 80, 2000}, {"kwg40", 150, 5000}},
    {{"kwg59", 110, 2300}, {"btf81", 205, 3500}, {"btl65", 456, 6500}},
    {{"btl30", 316, 3300}, {"btf35", 518, 7800}, {"kwg85", 1026, 12800}},
    {{"kwg4", 50, 1000}, {"btl57", 80, 2000}, {"btf58", 150, 5000}},
    {{"btf80", 110, 2300}, {"kwg70", 205, 3500}, {"btl80", 456, 6500}},
    {{"kwg67", 316, 3300}, {"btl75", 518, 7800}, {"btl86", 1026, 12800}},
};
} // namespace

std::optional<Boss> BossFor(int rank, int stageIdx) {
    // Must come before the range check, which would turn 6 away and keeps the index inside the
    // table's six rows.
    if (rank == 6)
        rank = 5;
    if (rank < 0 || rank > 5)
        return std::nullopt;
    const Row& r = kBosses[rank];
    switch (stageIdx) {
    case 5:
        return r.stage5;
    case 10:
        return r.stage10;
    case 15:
        return r.stage15;
    default:
        return std::nullopt;
    }
}

namespace {

// The gap applies to bodies only; walls need just the radius. Clamping p to a box gives its
// nearest point, or p itself when inside, so the distance is then 0. Exact touching passes.
bool clear(glm::vec2 p, float r, const std::vector<Circle>& taken, const std::vector<Box>& walls, float gap) {
    for (const Circle& c : taken)
        if (glm::distance(p, c.centre) < r + c.r + gap)
            return false;
    for (const Box& b : walls)
        if (glm::distance(p, glm::clamp(p, b.lo, b.hi)) < r)
            return false;
    return true;
}

} // namespace

glm::vec2 FreePlace(glm::vec2 spot, float r, const std::vector<Circle>& taken, const std::vector<Box>& walls,
                    const Box& view, float gap) {
    // Walls and view are not tested for the drawn spot, only for the places tried instead of it.
    if (clear(spot, r, taken, {}, gap))
        return spot;
    // Rings of growing radius around the spot, each walked from the right, counterclockwise.
    constexpr float kRingStep = 0.05f;
    // 80 rings of 0.05 reach 4 units, with a try every 10 degrees. Smaller rings come first, so
    // the first hit is nearest to within one step.
    constexpr int kRings = 80;
    constexpr int kAngles = 36;
    for (int k = 1; k <= kRings; ++k) {
        const float d = kRingStep * static_cast<float>(k);
        for (int a = 0; a < kAngles; ++a) {
            const float t = 6.2831853f * static_cast<float>(a) / kAngles;
            const glm::vec2 p = spot + d * glm::vec2(std::cos(t), std::sin(t));
            const bool inView =
                p.x - r >= view.lo.x && p.y - r >= view.lo.y && p.x + r <= view.hi.x && p.y + r <= view.hi.y;
            if (inView && clear(p, r, taken, walls, gap))
                return p;
        }
    }
    return spot;
}

} // namespace game::waves
