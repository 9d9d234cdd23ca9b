// The wave builder of the battle controller.
#include "battle/bEnemy.h"
#include "battle/bMain.h"
#include "battle/battle_nodes.h"
#include "battle/wave_rules.h"
#include "data/dData.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace game {

void bMain::SetEnemys() {
    battle::Play(*this, "kyrin");
    auto& dev = engine().device();

    // In time attack a fighter standing in the upper half gets its enemies below, on "enemyArea2".
    std::string areaName = "enemyArea";
    if (timeAttack && player && player->position().y > 0.f)
        areaName = "enemyArea2";
    const std::vector<Node> spots = GetMyChildOnly(GO(areaName));

    auto d = dData::MyLoad();
    for (const auto& row : d->Master) {
        if (!row)
            continue;
        const int copies = waves::PoolCopies(ic(row->RARE), StageIdx, StRank, timeAttack, btlStep);
        for (int c = 0; c < copies; ++c)
            bugList.push_back(row);
    }

    // A time attack asks again at every frame while its field is empty; the warning is written once.
    if (spots.empty() || bugList.empty()) {
        battle::Warn(spots.empty() ? "battle: no enemy spot under \"" + areaName + "\"; no wave"
                                   : std::string("battle: the enemy pool is empty; no wave"));
        return;
    }

    auto spotDrawn = [&]() {
        return spots[static_cast<std::size_t>(dev.range(0, static_cast<int>(spots.size())))];
    };

    const int n = waves::WaveSize(StRank, StageIdx, timeAttack, btlStep);
    const waves::Stats stats = waves::EnemyStats(StageIdx, StRank, timeAttack, btlStep);
    for (int k = 0; k < n; ++k) {
        Node e = battle::Spawn(*this, "Prefab/enemy");
        if (!e)
            break;
        e->setPosition(spotDrawn()->position());
        const auto& row = bugList[static_cast<std::size_t>(dev.range(0, static_cast<int>(bugList.size())))];
        enemys.push_back(e);
        battle::SpawnAt(*this, "Prefab/ef4", e->position());
        if (auto* be = e->script<bEnemy>())
            be->Set(row, stats.attack, stats.life);
        else
            battle::Warn("battle: \"Prefab/enemy\" has no bEnemy");
    }

    if (StageIdx % 5 == 0) {
        const auto boss = waves::BossFor(StRank, StageIdx);
        std::shared_ptr<BugInfo> bug = boss ? d->BugInf(boss->img) : nullptr;
        if (!bug) {
            battle::Warn(boss ? "battle: the bug master has no boss row \"" + boss->img + "\"; no boss"
                              : "battle: no boss for rank " + std::to_string(StRank));
        } else if (Node e = battle::Spawn(*this, "Prefab/enemy")) {
            e->setPosition(spotDrawn()->position());
            if (auto* be = e->script<bEnemy>())
                be->BossFlg = true;
            e->setLocalScale(e->localScale() * 2.f);
            enemys.push_back(e);
            if (auto* be = e->script<bEnemy>())
                be->Set(bug, boss->attack, boss->life);
        }
    }

    ++btlStep;
}

} // namespace game
