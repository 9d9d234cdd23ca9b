// The battle's arithmetic on its own: the slingshot drag, the gauge, the damage chain and the wave
// numbers.
#include "battle/bPlayer.h"
#include "battle/hit_rules.h"
#include "battle/slingshot.h"
#include "battle/wave_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using game::hits::Damage;
using game::hits::EnemyHitFactor;
using game::hits::PlayerHitFactor;
using game::hits::TypeFactor;

std::optional<std::string> T(const char* s) {
    return std::string(s);
}

TEST(Slingshot, DragIsCappedAndFacesAwayFromThePull) {
    // Pulled 1500 px straight down: flung up as by 1000 px, the arrow at 3 times its length.
    const auto d = game::slingshot::Held({100.f, 2000.f}, {100.f, 500.f});
    EXPECT_EQ(d.dist, 1000.f);
    EXPECT_EQ(d.speed, 2000.f);
    EXPECT_EQ(d.arrow, glm::vec3(1.f, 3.f, 0.f));
    EXPECT_NEAR(d.facing, 0.f, 1e-4f); // pictures look up at rotation 0
    // A short pull keeps the arrow at its own length.
    EXPECT_EQ(game::slingshot::Held({0.f, 0.f}, {200.f, 0.f}).arrow.y, 1.f);
    // Pulled right: faces left, 90 degrees (written -270 by atan2's side of the cut).
    EXPECT_NEAR(std::fmod(game::slingshot::Held({0.f, 0.f}, {200.f, 0.f}).facing + 360.f, 360.f), 90.f,
                1e-4f);

    const glm::vec2 f = game::slingshot::LaunchForce({0.f, 0.f}, {-30.f, -40.f}, 1000.f, 10.f, 1.5f);
    EXPECT_NEAR(f.x, 0.6f * 1000.f * 10.f * 1.5f, 0.01f);
    EXPECT_NEAR(f.y, 0.8f * 1000.f * 10.f * 1.5f, 0.01f);
}

TEST(Slingshot, ASmallerWindowNeedsNoLongerGestureForAFullShot) {
    // In a 540 x 960 window a pull across half its height is the full 1000 reference pixels, as the
    // same pull is on the 1080 x 1920 screen; without the scale it would throw at half strength.
    const float half = game::slingshot::ReferencePixelScale(960);
    EXPECT_FLOAT_EQ(half, 2.f);
    EXPECT_FLOAT_EQ(game::slingshot::ReferencePixelScale(1920), 1.f);
    EXPECT_EQ(game::slingshot::Held({270.f, 900.f}, {270.f, 400.f}, half).speed, 2000.f);
    EXPECT_EQ(game::slingshot::Held({270.f, 900.f}, {270.f, 650.f}, half).dist, 500.f);
    EXPECT_EQ(game::slingshot::Held({540.f, 1800.f}, {540.f, 800.f}).speed, 2000.f);
    EXPECT_GT(game::slingshot::ReferencePixelScale(0), 0.f) << "a screen not yet sized divides by nothing";
}

TEST(Slingshot, TinyPullsAndRestingBodiesGiveNothing) {
    EXPECT_EQ(game::slingshot::Normalised({5e-6f, 0.f}), glm::vec2(0.f));
    EXPECT_EQ(game::slingshot::LaunchForce({3.f, 3.f}, {3.f, 3.f}, 2000.f, 40.f), glm::vec2(0.f));
    EXPECT_FALSE(game::slingshot::MovingFacing({0.f, 0.f}).has_value());
    EXPECT_FALSE(game::slingshot::MovingFacing({5e-6f, 5e-6f}).has_value());
    ASSERT_TRUE(game::slingshot::MovingFacing({-2.f, 0.f}).has_value());
    EXPECT_NEAR(*game::slingshot::MovingFacing({-2.f, 0.f}), 90.f, 1e-4f);
}

TEST(Gauge, PowerFactorAndCriticalWindow) {
    using game::bPlayer;
    EXPECT_FLOAT_EQ(bPlayer::GaugeFx(0.f, 747.f), 16.5f);
    EXPECT_EQ(bPlayer::PowerFactor(bPlayer::GaugeFx(373.5f, 747.f)), 1.f);
    EXPECT_NEAR(bPlayer::PowerFactor(bPlayer::GaugeFx(747.f, 747.f)), 1.479f, 1e-3f);
    // Marker at 201: fx 566 to 616, both ends in; at 365: fx 730 to 780.
    struct Case {
        float width, marker;
        bool critical;
    };
    const Case cases[] = {{549.5f, 201.f, true}, {599.5f, 201.f, true}, {549.f, 201.f, false},
                          {600.f, 201.f, false}, {713.5f, 365.f, true}, {713.f, 365.f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(bPlayer::InCriticalWindow(bPlayer::GaugeFx(c.width, 747.f), c.marker), c.critical);
    }
}

TEST(Hits, TypeTable) {
    const char* types[] = {"1", "2", "3", "x"};
    const float expected[4][4] = {{1, 2, 0.5f, 1}, {0.5f, 1, 2, 1}, {2, 0.5f, 1, 1}, {1, 1, 1, 1}};
    for (int a = 0; a < 4; ++a)
        for (int d = 0; d < 4; ++d)
            EXPECT_EQ(TypeFactor(T(types[a]), T(types[d])), expected[a][d]) << types[a] << " on " << types[d];
    EXPECT_EQ(TypeFactor(T("1"), T("4")), 1.f);
    EXPECT_EQ(TypeFactor(T("4"), T("2")), 2.f);
    EXPECT_EQ(TypeFactor(std::nullopt, T("2")), 1.f);
}

TEST(Hits, DamageChainInSinglePrecision) {
    struct Case {
        const char* what;
        float a;
        int atk;
        int damage;
    };
    const Case cases[] = {
        // Rock 24 on scissors, first hit of a normal shot: 2 x 1.1.
        {"first hit", PlayerHitFactor(TypeFactor(T("1"), T("2")), false, 1, false), 24, 52},
        // Rock on a "4", critical, second hit, attack item: 1 x 1.5 x 1.2 x 2 = 3.6.
        {"critical combo item", PlayerHitFactor(TypeFactor(T("1"), T("4")), true, 2, true), 24, 86},
        // Paper 100 on scissors with the guard item: 0.5 x 0.5; the combo counts for nobody here.
        {"enemy with guard", EnemyHitFactor(TypeFactor(T("3"), T("2")), true), 100, 25},
        {"enemy plain", EnemyHitFactor(TypeFactor(T("2"), T("3")), false), 7, 14},
        // Where double arithmetic lands just below the whole number and truncates one lower.
        {"fourth hit against the odds", PlayerHitFactor(TypeFactor(T("1"), T("3")), false, 4, false), 90, 63},
        {"critical second hit against the odds", PlayerHitFactor(0.5f, true, 2, false), 30, 27},
        {"third hit", PlayerHitFactor(0.5f, false, 3, false), 180, 116},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Damage(c.a, c.atk), c.damage);
    }
    EXPECT_FLOAT_EQ(PlayerHitFactor(2.f, false, 1, false), 2.2f);
}

TEST(Hits, EffectByAttackerType) {
    EXPECT_EQ(game::hits::HitEffect(T("1")), "Prefab/ef1");
    EXPECT_EQ(game::hits::HitEffect(T("4")), "Prefab/ef1");
    EXPECT_EQ(game::hits::HitEffect(T("2")), "Prefab/ef2");
    EXPECT_EQ(game::hits::HitEffect(T("3")), "Prefab/ef3");
    EXPECT_EQ(game::hits::HitEffect(T("rock")), "Prefab/ef3");
}

TEST(Waves, SizesAndStats) {
    using namespace game::waves;
    struct Case {
        int rank, stage;
        bool ta;
        int step, n, atk, life;
    };
    const Case cases[] = {
        {1, 1, false, 1, 5, 5, 100},    {6, 14, false, 1, 7, 420, 8400}, {3, 5, false, 1, 5, 75, 1500},
        {4, 5, false, 1, 6, 100, 2000}, {3, 6, false, 1, 6, 90, 1800},   {1, 1, true, 1, 3, 30, 250},
        {1, 1, true, 4, 4, 60, 400},    {1, 1, true, 5, 5, 70, 450},     {1, 1, true, 8, 6, 100, 600},
        {1, 1, true, 9, 7, 110, 650},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank << " stage " << c.stage << " step " << c.step);
        EXPECT_EQ(WaveSize(c.rank, c.stage, c.ta, c.step), c.n);
        EXPECT_EQ(EnemyStats(c.stage, c.rank, c.ta, c.step).attack, c.atk);
        EXPECT_EQ(EnemyStats(c.stage, c.rank, c.ta, c.step).life, c.life);
    }
}

TEST(Waves, PoolWeights) {
    using game::waves::PoolCopies;
    // Rank 1, stage 3: rarity 3 three times, 4 twice, 5 once, 6 never.
    EXPECT_EQ(PoolCopies(3, 3, 1, false, 1), 3);
    EXPECT_EQ(PoolCopies(4, 3, 1, false, 1), 2);
    EXPECT_EQ(PoolCopies(5, 3, 1, false, 1), 1);
    EXPECT_EQ(PoolCopies(6, 3, 1, false, 1), 0);
    // Rank 6, stage 14: everything up to 7 once.
    EXPECT_EQ(PoolCopies(1, 14, 6, false, 1), 1);
    EXPECT_EQ(PoolCopies(7, 14, 6, false, 1), 1);
    EXPECT_EQ(PoolCopies(8, 14, 6, false, 1), 0);
    // Rank 3 at stages 11 to 15 admits rarity 4 and below only.
    EXPECT_EQ(PoolCopies(4, 11, 3, false, 1), 1);
    EXPECT_EQ(PoolCopies(5, 11, 3, false, 1), 0);
    // Time attack: the wave's k adds one copy; 9 for waves 9, 18, ...; 1 again at wave 10.
    EXPECT_EQ(PoolCopies(1, 1, 1, true, 1), 4);
    EXPECT_EQ(PoolCopies(9, 1, 1, true, 9), 1);
    EXPECT_EQ(PoolCopies(9, 1, 1, true, 18), 1);
    EXPECT_EQ(PoolCopies(1, 1, 1, true, 10), 4);
    EXPECT_EQ(PoolCopies(1, 1, 1, true, 2), 3);
    // A rarity that is no number reads 0: every threshold, never a k.
    EXPECT_EQ(PoolCopies(0, 1, 1, true, 9), 3);
}

TEST(Waves, BossTable) {
    using game::waves::BossFor;
    struct Case {
        int rank, stage;
        const char* img;
        int atk, life;
    };
    const Case cases[] = {{1, 5, "kwg59", 110, 2300},
                          {2, 15, "kwg85", 1026, 12800},
                          {3, 5, "kwg4", 50, 1000},
                          {4, 10, "kwg70", 205, 3500},
                          {5, 15, "btl86", 1026, 12800},
                          // Rank 6 reads rank 5's row.
                          {6, 5, "kwg67", 316, 3300},
                          {6, 10, "btl75", 518, 7800},
                          {6, 15, "btl86", 1026, 12800},
                          {0, 10, "btf47", 80, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank << " stage " << c.stage);
        const auto b = BossFor(c.rank, c.stage);
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(b->img, c.img);
        EXPECT_EQ(b->attack, c.atk);
        EXPECT_EQ(b->life, c.life);
    }
    EXPECT_FALSE(BossFor(1, 4).has_value());
    EXPECT_FALSE(BossFor(7, 5).has_value());
}

} // namespace
