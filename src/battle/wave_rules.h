#pragma once

// The numbers of the wave builder: which rarities the pool admits and how often, how many enemies a
// wave has, their stats, and the boss table.

#include <optional>
#include <string>

namespace game::waves {

// Rarity thresholds of the three stage conditions by rank.
struct Thresholds {
    float t1, t2, t3;
};
Thresholds PoolThresholds(int rank);

// How many times a row of rarity `rare` enters the pool at one build: once for each of the stage
// conditions it meets (stage <= 5, <= 10, <= 15, each with its threshold) and, in time attack, once
// more when its rarity equals the wave's k (btlStep modulo 9, or 9 when that is 0).
int PoolCopies(float rare, int stageIdx, int rank, bool timeAttack, int btlStep);

// Regular enemies of a wave.
int WaveSize(int rank, int stageIdx, bool timeAttack, int btlStep);

struct Stats {
    int attack = 0;
    int life = 0;
};
Stats EnemyStats(int stageIdx, int rank, bool timeAttack, int btlStep);

struct Boss {
    std::string img;
    int attack = 0;
    int life = 0;
};
// The boss of stages 5, 10 and 15. Rank 6 has no row of its own and reads rank 5's (one rank lower),
// so its boss has a bug and stats like every other; none for any other stage or an unknown rank.
std::optional<Boss> BossFor(int rank, int stageIdx);

} // namespace game::waves
