/*
 * Pins the number rules behind a bug's stats: mass from rarity, attack and life from text fields
 * and a level, and the mark slice from a fighting type. The tests call free functions on values
 * built in place, so they need no scene and share no state.
 */
#include "battle/bug_stats.h"

#include "data/BugInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(BugStats, MassByRarityForThePlayerAndForAnEnemy) {
    struct Case {
        float rare;
        int player;
        int enemy;
    };
    // The two sides differ at rarities 0 and 2 and agree from 2.5 up, where 2.5 x 5 = 12.5 is cut
    // to 12.
    const Case cases[] = {{0, 0, 1},   {1, 1, 1},   {2, 10, 1},       {2.5f, 12, 12}, {3, 15, 15},
                          {4, 40, 40}, {6, 60, 60}, {6.5f, 130, 130}, {7, 140, 140},  {10, 200, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rare);
        EXPECT_EQ(game::PlayerMass(c.rare), c.player);
        EXPECT_EQ(game::EnemyMass(c.rare), c.enemy);
    }
}

TEST(BugStats, LevelFormulasTruncateTowardZero) {
    game::BugInfo b;
    b.BASE_OFFE = "20";
    b.ADD_OFFE = "1.5";
    b.BASE_STMN = "-10.5";
    b.ADD_STMN = "0.25";
    b.lvl = 4;
    // Level 4 adds three steps: 20 + 3 x 1.5 = 24.5, cut to 24.
    EXPECT_EQ(game::BugAttack(b), 24);
    EXPECT_EQ(game::BugLife(b), -9.f); // -9.75 toward zero
    EXPECT_EQ(game::BugAttack(b, 1), 20);
    b.BASE_OFFE = "strong";
    EXPECT_EQ(game::BugAttack(b), 4); // an unreadable base counts as 0
}

TEST(BugStats, TypeMarkByFightingType) {
    EXPECT_EQ(game::TypeMarkSlice(std::string("1")), "gutyokipa_0");
    EXPECT_EQ(game::TypeMarkSlice(std::string("4")), "gutyokipa_0");
    EXPECT_EQ(game::TypeMarkSlice(std::string("2")), "gutyokipa_1");
    EXPECT_EQ(game::TypeMarkSlice(std::string("3")), "gutyokipa_2");
    EXPECT_FALSE(game::TypeMarkSlice(std::string("5")));
    EXPECT_FALSE(game::TypeMarkSlice(std::nullopt));
}

} // namespace
