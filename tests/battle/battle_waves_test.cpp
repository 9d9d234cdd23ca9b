// The waves a battle builds: sizes, stats, the pool's weights and the bosses.
#include "battle_fixture.h"

#include "battle/wave_rules.h"
#include "data/dData.h"

namespace battletest {
namespace {

using game::bMain;

// Expected pool sizes come from the loaded master rows through PoolCopies, so a change to the
// master data moves them along. The 25 extra copies in the time-attack test are a fixed number and
// do not move.
class BattleWaves : public BattleTest {
protected:
    // The pool one build adds: each master row once per condition it meets.
    std::size_t poolOfOneBuild(int stage, int rank, bool ta, int btlStep) const {
        std::size_t n = 0;
        // A row adds as many copies as PoolCopies answers for its rarity, so n can exceed the
        // number of rows, and an answer of 0 adds nothing.
        for (const auto& row : game::dData::MyLoad()->Master)
            n += static_cast<std::size_t>(
                game::waves::PoolCopies(game::Base::ic(row->RARE), stage, rank, ta, btlStep));
        return n;
    }
};

TEST_F(BattleWaves, RegularWaves) {
    struct Case {
        int stage, category, rank;
        std::size_t n;
        int atk, life;
    };
    // Life is 20 times attack in all three rows, as in 420 x 20 = 8400.
    const Case cases[] = {{1, 0, 1, 5, 5, 100}, {14, 3, 6, 7, 420, 8400}, {9, 2, 4, 7, 180, 3600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank << " stage " << c.stage);
        start(c.stage, c.category, c.rank);
        step();
        // This has to stop the test on a mismatch, because the loop below indexes up to n and a
        // shorter list would be read past its end.
        ASSERT_EQ(ctrl().enemys.size(), c.n);
        for (std::size_t i = 0; i < c.n; ++i) {
            EXPECT_EQ(enemy(i).atack, c.atk);
            EXPECT_EQ(enemy(i).life, static_cast<float>(c.life));
            EXPECT_EQ(enemy(i).bslife, static_cast<float>(c.life));
            EXPECT_FALSE(enemy(i).BossFlg);
            ASSERT_TRUE(enemy(i).bi);
            EXPECT_EQ(enemy(i).cimg, enemy(i).bi->IMG.value_or(""));
            // Every enemy stands on a spot of "enemyArea".
            EXPECT_EQ(ctrl().enemys[i]->position().y >= 2.f, true);
        }
        // The last argument is the step the wave was built with, 1. The counter already reads 2
        // here, and passing that would ask for the next wave's conditions.
        EXPECT_EQ(ctrl().bugList.size(), poolOfOneBuild(c.stage, c.rank, false, 1));
        EXPECT_EQ(ctrl().btlStep, 2);
    }
}

TEST_F(BattleWaves, RankSixStageFourteenAdmitsRaritySevenAndBelowOnce) {
    start(14, 0, 6);
    std::size_t admitted = 0;
    for (const auto& row : game::dData::MyLoad()->Master)
        admitted += game::Base::ic(row->RARE) <= 7.f ? 1 : 0;
    // The count catches an extra or a missing copy; the loop after it catches a rarer row that
    // slipped in.
    EXPECT_EQ(ctrl().bugList.size(), admitted);
    for (const auto& row : ctrl().bugList)
        EXPECT_LE(game::Base::ic(row->RARE), 7.f);
}

TEST_F(BattleWaves, BossComesLastAtDoubleSize) {
    struct Case {
        int stage, rank;
        std::size_t regular;
        const char* img;
        int atk, life;
    };
    const Case cases[] = {{5, 3, 5, "kwg4", 50, 1000},
                          {10, 1, 6, "btf81", 205, 3500},
                          // Rank 6 fights rank 5's bosses.
                          {5, 6, 6, "kwg67", 316, 3300},
                          {10, 6, 7, "btl75", 518, 7800},
                          {15, 6, 7, "btl86", 1026, 12800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank << " stage " << c.stage);
        start(c.stage, 0, c.rank);
        step();
        ASSERT_EQ(ctrl().enemys.size(), c.regular + 1);
        // The boss follows the regular enemies, so their count is its index: with 5 regular ones
        // they hold 0 to 4, the boss holds 5 and the list has 6 entries.
        const auto& boss = enemy(c.regular);
        EXPECT_TRUE(boss.BossFlg);
        ASSERT_TRUE(boss.bi);
        EXPECT_EQ(boss.bi->IMG, c.img);
        EXPECT_EQ(boss.atack, c.atk);
        EXPECT_EQ(boss.life, static_cast<float>(c.life));
        EXPECT_EQ(ctrl().enemys.back()->localScale(), 2.f * ctrl().enemys.front()->localScale());
        for (std::size_t i = 0; i < c.regular; ++i)
            EXPECT_FALSE(enemy(i).BossFlg);
        // A rank-3 boss is weaker than its wave: 75 / 1500 against 50 / 1000.
        if (c.rank == 3) {
            EXPECT_EQ(enemy(0).atack, 75);
        }
    }
}

TEST_F(BattleWaves, TimeAttackWavesGrowThePool) {
    start(1, 6, 1);
    ASSERT_EQ(ctrl().enemys.size(), 3u);
    EXPECT_EQ(enemy(0).atack, 30);
    EXPECT_EQ(enemy(0).life, 250.f);
    const std::size_t first = poolOfOneBuild(1, 1, true, 1);
    EXPECT_EQ(ctrl().bugList.size(), first);
    // Rarity-1 rows stand once more than in a normal battle's pool.
    EXPECT_EQ(first - poolOfOneBuild(1, 1, false, 1), 25u);

    // Waves 2 to 9 on an emptied field each time: the pool keeps what earlier waves added.
    std::size_t total = first;
    for (int w = 2; w <= 9; ++w) {
        // Emptying the list makes room for the next wave. That build runs with step w and leaves
        // the counter at w + 1, so the last pass builds with 9 and ends at 10.
        ctrl().enemys.clear();
        step();
        total += poolOfOneBuild(1, 1, true, w);
        EXPECT_EQ(ctrl().bugList.size(), total) << "wave " << w;
        EXPECT_EQ(ctrl().btlStep, w + 1);
    }
    // The field has grown from 3 enemies in wave 1 to 7 in wave 9. Index 6 is the last place,
    // where a boss would stand, and it holds a regular enemy.
    EXPECT_EQ(ctrl().enemys.size(), 7u);
    EXPECT_FALSE(enemy(6).BossFlg);
}

TEST_F(BattleWaves, NoSpotBuildsNoWave) {
    start(1, 0, 1);
    // The loop runs over a copy of the child list, since destroying a child may change the live
    // one.
    for (const engine::Node& c : std::vector<engine::Node>(find("enemyArea")->children()))
        c->destroy();
    step();
    const std::size_t before = ctrl().enemys.size();
    // With no spot left the call must change neither the list nor the counter, which stays at the
    // 2 that the first wave left.
    ctrl().SetEnemys();
    EXPECT_EQ(ctrl().enemys.size(), before);
    EXPECT_EQ(ctrl().btlStep, 2);
    EXPECT_TRUE(log.contains("no enemy spot"));
}

TEST_F(BattleWaves, AFieldWithoutItsNodesLogsThemAndGoesOn) {
    start(5, 0, 1, "battle_bare");
    EXPECT_TRUE(ctrl().enemys.empty());
    for (const char* missing : {"no node \"player\"", "no node \"jimen2\"", "no enemy spot"})
        EXPECT_TRUE(log.contains(missing)) << missing;
    ctrl().PlayerAttack();
    ctrl().PlayerAttack();
    ctrl().EnemyAtack();
    ctrl().GameOver();
    run(2.5f);
    EXPECT_EQ(bMain::atackMode, bMain::BattleOver);
    // Asked for at every turn, named once.
    int told = 0;
    // Whole lines are compared, so messages about other nodes do not count.
    for (const std::string& line : log.texts())
        told += line == "battle: no node \"itemArea\"" ? 1 : 0;
    EXPECT_EQ(told, 1);
}

} // namespace
} // namespace battletest
