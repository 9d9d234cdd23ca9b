// The wave builder of the battle controller.
#include "battle/bEnemy.h"
#include "battle/bMain.h"
#include "battle/battle_nodes.h"
#include "battle/wave_rules.h"
#include "data/dData.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_components.h"

namespace game {

namespace {

float radiusOf(const engine::Node& n) {
    const auto* c = n ? n->get<engine::CircleCollider2D>() : nullptr;
    return c ? c->worldRadius() : 0.f;
}

// An enemy on a spot another body already stands on moves to the nearest free place around it, so
// that every enemy of a wave is seen at once; the bodies without a collider are left where they are.
void StandClear(Base& owner, const engine::Node& e, const std::vector<engine::Node>& enemys,
                const engine::Node& player) {
    const float r = radiusOf(e);
    if (r <= 0.f)
        return;
    std::vector<waves::Circle> taken;
    for (const engine::Node& other : enemys)
        if (other && other != e && radiusOf(other) > 0.f)
            taken.push_back({glm::vec2(other->position()), radiusOf(other)});
    if (radiusOf(player) > 0.f)
        taken.push_back({glm::vec2(player->position()), radiusOf(player)});
    std::vector<waves::Box> walls;
    if (engine::Node w = owner.GO("walls"))
        for (const engine::Node& c : w->children())
            if (const auto* box = c->get<engine::BoxCollider2D>()) {
                const glm::vec2 half = box->worldSize() * 0.5f;
                walls.push_back({box->worldCenter() - half, box->worldCenter() + half});
            }
    // The camera's view, or a field without bounds when there is no camera.
    waves::Box view{glm::vec2(-1e6f), glm::vec2(1e6f)};
    if (engine::Node cam = owner.GO("Main Camera"))
        if (const auto* c = cam->get<engine::Camera>()) {
            const glm::vec2 half(c->orthographicSize * c->aspect(), c->orthographicSize);
            view = {glm::vec2(cam->position()) - half, glm::vec2(cam->position()) + half};
        }
    const glm::vec2 at = waves::FreePlace(glm::vec2(e->position()), r, taken, walls, view);
    e->setPosition(glm::vec3(at, e->position().z));
}

} // namespace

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
        StandClear(*this, e, enemys, player);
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
            StandClear(*this, e, enemys, player);
            enemys.push_back(e);
            if (auto* be = e->script<bEnemy>())
                be->Set(bug, boss->attack, boss->life);
        }
    }

    ++btlStep;
}

} // namespace game
