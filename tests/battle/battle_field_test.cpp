// The field a battle builds at its start, and the time-attack clock.
#include "battle_fixture.h"

#include "platform/compose/components.h"

namespace battletest {
namespace {

using game::bMain;

// Loads the battle scene with chosen stage, category and rank and reads back what the first frames
// put on the field: background, trees, hints, waves and the time-attack clock. The inherited
// start() writes those three values into the statics of bMain, loads the scene and runs one frame
// of 0.05 s, so seeds, languages and saves have to be set before it. Contacts are called by hand,
// because the bodies of the test scene have no colliders.
class BattleField : public BattleTest {
protected:
    // An inactive parent counts as no trees at all: activeSelf() tells a node's own flag, so the
    // children could still answer true under a hidden "Trees".
    int treesShown() const {
        if (!findAny("Trees")->activeSelf())
            return 0;
        int k = 0;
        for (const engine::Node& t : findAny("Trees")->children())
            k += t->activeSelf() ? 1 : 0;
        return k;
    }
    std::string text(std::string_view name) const { return findAny(name)->require<engine::Text>().text; }
};

TEST_F(BattleField, BackgroundAndTreesByRank) {
    struct Case {
        int category, rank;
        const char* bk;
        int minTrees, maxTrees;
    };
    // Ranks 2 and 5 draw one or two trees at random, hence the range instead of a fixed count.
    // Category 6 hides the whole "Trees" node.
    const Case cases[] = {{2, 1, "bk1", 1, 1}, {2, 2, "bk1", 1, 2}, {2, 3, "bk2", 1, 1}, {2, 4, "bk3", 1, 1},
                          {2, 5, "bk3", 1, 2}, {2, 6, "bk4", 1, 1}, {6, 1, "bk1", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.category << " rank " << c.rank);
        start(5, c.category, c.rank);
        for (const char* bk : {"bk1", "bk2", "bk3", "bk4"})
            EXPECT_EQ(shown(bk), std::string(bk) == c.bk) << bk;
        EXPECT_EQ(findAny("Trees")->activeSelf(), c.maxTrees > 0);
        EXPECT_GE(treesShown(), c.minTrees);
        EXPECT_LE(treesShown(), c.maxTrees);
    }
}

TEST_F(BattleField, RanksTwoAndFiveSometimesStandTwoTrees) {
    bool two = false;
    for (std::uint64_t seed = 1; seed < 20 && !two; ++seed) {
        // The seed replaces the 7 of SetUp and must come before start(), which loads the scene
        // that draws the trees. The loop ends at the first seed that gives two.
        eng->device().seed(seed);
        start(5, 2, 5);
        two = treesShown() == 2;
    }
    EXPECT_TRUE(two);
}

TEST_F(BattleField, HintsOnlyOnTheFirstStageUntilTheFirstRelease) {
    start(1, 0, 1);
    EXPECT_TRUE(shown("hand"));
    EXPECT_TRUE(shown("hint"));
    // The hand slides down from (1, 1) at 2 units a second and jumps back once a second.
    float lowest = 1.f;
    int jumps = 0;
    float last = find("hand")->position().y;
    // 30 frames of 0.05 s are 1.5 s, long enough for one jump back but not for a second.
    for (int k = 0; k < 30; ++k) {
        step();
        const float y = find("hand")->position().y;
        lowest = std::min(lowest, y);
        jumps += y > last ? 1 : 0;
        EXPECT_EQ(find("hand")->position().x, 1.f);
        last = y;
    }
    EXPECT_EQ(jumps, 1);
    // One second at 2 units a second leads from 1 to -1. A single frame moves the hand 0.1, so the
    // tolerance of 0.15 forgives about one frame.
    EXPECT_NEAR(lowest, 1.f - 2.f * 1.f, 0.15f);

    eng->input().pointerDown({100.f, 100.f});
    step();
    // A press alone keeps the hints; the release after it takes them away.
    EXPECT_TRUE(shown("hint"));
    eng->input().pointerUp({100.f, 300.f});
    step();
    EXPECT_FALSE(shown("hand"));
    EXPECT_FALSE(shown("hint"));
}

TEST_F(BattleField, HintsHiddenOnEveryOtherStage) {
    // Every row differs from the hinted start (1, 0, 1) in a single value, so each of the three
    // conditions is tested by itself.
    const int stages[][3] = {{2, 0, 1}, {1, 1, 1}, {1, 0, 2}, {1, 6, 1}};
    for (const auto& s : stages) {
        SCOPED_TRACE(testing::Message() << "stage " << s[0] << " map " << s[1] << " rank " << s[2]);
        start(s[0], s[1], s[2]);
        EXPECT_FALSE(shown("hand"));
        EXPECT_FALSE(shown("hint"));
    }
}

TEST_F(BattleField, NormalBattleHidesTheTimeAttackDisplays) {
    start(3, 1, 2);
    EXPECT_FALSE(ctrl().timeAttack);
    EXPECT_FALSE(shown("tmCounter"));
    EXPECT_FALSE(shown("_BTN11"));
    EXPECT_FALSE(shown("tmPointer"));
    // A battle without a hand-over fights with "btl111".
    ASSERT_TRUE(bMain::mb);
    EXPECT_EQ(bMain::mb->IMG, "btl111");
    EXPECT_EQ(fighter().cimg, "btl111");
    EXPECT_EQ(fighter().life, fighter().bslife);
    run(1.05f);
    EXPECT_FALSE(shown("atack1"));
}

// The fighter's numbers come from the bug master, written with a decimal point: a device that writes
// a decimal comma fights with the same ones.
class BattleCulture : public BattleField, public ::testing::WithParamInterface<const char*> {};

TEST_P(BattleCulture, TheFighterHasTheMastersLifeAndAttackInEveryLanguage) {
    device().setLanguage(GetParam());
    auto d = game::dData::MyLoad(); // the first run, in this language
    // Level 5 stands 4 steps above the base values. Were the decimals lost in reading, the results
    // would be 21 + 2 x 4 = 29 and 125 + 15 x 4 = 185.
    d->BugInf("btl111")->lvl = 5;
    // The level has to be stored before start(), as the battle takes its fighter from the save.
    d->MySave();
    start(3, 1, 2);
    EXPECT_EQ(fighter().cimg, "btl111");
    EXPECT_EQ(fighter().atack, 31);   // 21 + 2.5 x 4
    EXPECT_EQ(fighter().life, 188.f); // 125 + 15.9 x 4, toward zero
    EXPECT_EQ(body(ctrl().player).mass, 1.f);
}

INSTANTIATE_TEST_SUITE_P(Languages, BattleCulture, ::testing::Values("en", "de", "fr"));

TEST_F(BattleField, TimeAttackClockStandsStillInAHitStop) {
    start(1, 6, 1);
    EXPECT_TRUE(ctrl().timeAttack);
    EXPECT_EQ(ctrl().btlStep, 2); // the first wave is on the field
    EXPECT_EQ(ctrl().enemys.size(), 3u);
    EXPECT_EQ(text("tmCounter"), "120.00"); // written before the first frame's time is taken off
    EXPECT_EQ(text("tmPointer"), "SCORE 0");

    const float before = ctrl().timeCounter;
    bMain::StopTime = 0.5f;
    run(0.5f);
    EXPECT_FLOAT_EQ(ctrl().timeCounter, before);
    EXPECT_LE(bMain::StopTime, 0.f);
    // The stop has run out by now, so these 20 frames take a full second off the clock.
    run(1.f);
    EXPECT_NEAR(ctrl().timeCounter, before - 1.f, 1e-3f);
}

TEST_F(BattleField, TimeAttackRefillsAnEmptyFieldInTheSameFrame) {
    start(1, 6, 1);
    const std::vector<engine::Node> wave = knockOutWave();
    EXPECT_TRUE(ctrl().enemys.empty());
    EXPECT_GT(ctrl().tmPoint, 0);
    bMain::StopTime = 0.3f; // the last hit's stop: the wave comes anyway
    step();
    EXPECT_EQ(ctrl().enemys.size(), 4u); // wave 2
    EXPECT_EQ(ctrl().btlStep, 3);
    EXPECT_EQ(bMain::atackMode, bMain::PlayerShot); // the shot goes on against the new wave
    EXPECT_EQ(enemy(0).atack, 10 * 2 + 20);
    EXPECT_EQ(enemy(0).life, 50.f * 2 + 200);
}

TEST_F(BattleField, TimeAttackEndsOnceWhenTheClockRunsOut) {
    start(1, 6, 1);
    // Two frames leave about 0.02 s and the third passes zero; the clock must then read exactly 0,
    // not a negative rest.
    ctrl().timeCounter = 0.12f;
    run(0.1f);
    EXPECT_FALSE(ctrl().TimeAtackEndFlg);
    run(0.05f);
    EXPECT_TRUE(ctrl().TimeAtackEndFlg);
    EXPECT_EQ(ctrl().timeCounter, 0.f);
    run(0.1f);
    EXPECT_EQ(text("tmCounter"), "0.00");
    EXPECT_NE(bMain::atackMode, bMain::BattleOver);
}

TEST_F(BattleField, TimeAttackLostByLifeShowsNoGameOverPanel) {
    start(1, 6, 1);
    // An enemy's touch hurts in the enemies' turn, so the mode is set before the contact. It must
    // still be EnemyFire afterwards: a lost time attack does not go to BattleOver.
    bMain::atackMode = bMain::EnemyFire;
    enemy(0).atack = 100000;
    fighter().onCollisionEnter2D(ctrl().enemys[0]);
    EXPECT_FALSE(ctrl().player->activeSelf());
    EXPECT_TRUE(ctrl().TimeAtackEndFlg);
    EXPECT_EQ(bMain::atackMode, bMain::EnemyFire);
    // Gives a delayed panel or sound 2.5 s to turn up before its absence is checked.
    run(2.5f);
    EXPECT_FALSE(shown("gameover"));
    EXPECT_EQ(timesPlayed("gameover"), 0);
    EXPECT_EQ(timesPlayed("ite"), 1);
}

TEST_F(BattleField, TimeAttackWavesStandBelowAFighterInTheUpperHalf) {
    start(1, 6, 1);
    // The fighter is moved before step(), since that frame places the new wave according to where
    // the fighter stands.
    ctrl().player->setPosition(glm::vec3(0.f, 2.f, 0.f));
    const std::vector<engine::Node> wave = knockOutWave();
    step();
    ASSERT_FALSE(ctrl().enemys.empty());
    for (const engine::Node& e : ctrl().enemys)
        EXPECT_FLOAT_EQ(e->position().y, -3.5f);
}

} // namespace
} // namespace battletest
