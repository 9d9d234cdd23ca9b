#pragma once

// The numbers of the wave builder: which rarities the pool admits and how often, how many enemies a
// wave has, their stats, and the boss table.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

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

// Where an enemy of radius `r` drawn onto the spot `spot` stands: on the spot when it keeps `gap`
// clear of every body in `taken`, else at the nearest place around the spot that does, stays off the
// `walls` and lies wholly inside `view` (boxes by their lowest and highest corner); on the spot after
// all when no such place is within four units. The spot is still the one drawn; only the later
// enemy of two on one spot moves.
struct Circle {
    glm::vec2 centre{0.f};
    float r = 0.f;
};
struct Box {
    glm::vec2 lo{0.f}, hi{0.f};
};
glm::vec2 FreePlace(glm::vec2 spot, float r, const std::vector<Circle>& taken, const std::vector<Box>& walls,
                    const Box& view, float gap = 0.05f);

} // namespace game::waves
