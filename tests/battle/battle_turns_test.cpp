// The turn flow of a battle: the enemy turn's timeline, the hand-back, the clear, the game over and
// the revival, the item drop, and a player's shot.
#include "battle_fixture.h"

#include "platform/ads/ads_service.h"
#include "platform/compose/components.h"
#include "platform/core/resource_store.h"
#include "platform/core/scene_loader.h"

namespace battletest {
namespace {

using game::bMain;

class BattleTurns : public BattleTest {
protected:
    // Every enemy still, and nothing kept from a hit-stop.
    void restAll() {
        for (const engine::Node& e : ctrl().enemys)
            body(e).velocity = glm::vec2(0.f);
    }
    std::vector<engine::Node> items() const {
        std::vector<engine::Node> out;
        for (const char* kind : {"itemAtck", "itemBogy", "itemKaihk"})
            for (const engine::Node& n : named(kind))
                out.push_back(n);
        return out;
    }
    int fired() const {
        int k = 0;
        for (const engine::Node& e : ctrl().enemys)
            if (glm::length(e->require<engine::Rigidbody2D>().velocity) > 0.f)
                ++k;
        return k;
    }
};

TEST_F(BattleTurns, EnemyTurnOfFiveEnemies) {
    start(1, 0, 1);
    ASSERT_EQ(ctrl().enemys.size(), 5u);
    ctrl().EnemyAtack();
    EXPECT_EQ(bMain::atackMode, bMain::EnemyFire);
    EXPECT_TRUE(shown("atack2"));

    // A shot's force acts at the next physics step, so an enemy that fired at t moves from t + 0.05.
    run(0.95f);
    EXPECT_TRUE(shown("atack2"));
    EXPECT_EQ(fired(), 0);
    run(0.1f); // 1.05 s
    EXPECT_FALSE(shown("atack2"));
    EXPECT_EQ(fired(), 0);
    for (int k = 1; k <= 5; ++k) {
        run(0.2f); // k + 0.25 s
        EXPECT_EQ(fired(), k) << "at " << k << ".25 s";
        run(0.8f);
        EXPECT_EQ(fired(), k) << "at " << k + 1 << ".05 s";
    }
    // 6.05 s
    run(0.85f); // 6.9 s
    EXPECT_EQ(bMain::atackMode, bMain::EnemyFire);
    run(0.2f); // 7.1 s
    EXPECT_EQ(bMain::atackMode, bMain::EnemySettle);

    // At rest, the fifth enemy hands the turn back at its next periodic step, within a second.
    restAll();
    bool back = false;
    for (int k = 0; k < 21 && !back; ++k) {
        restAll();
        step();
        back = bMain::atackMode == bMain::PlayerAim;
    }
    EXPECT_TRUE(back);
}

TEST_F(BattleTurns, TurnWaitsForTheLastEnemyOnly) {
    start(1, 0, 1);
    ctrl().EnemyAtack();
    run(7.1f);
    ASSERT_EQ(bMain::atackMode, bMain::EnemySettle);
    // All others rest, the last of the list keeps moving: three seconds and the turn is still theirs.
    for (int k = 0; k < 60; ++k) {
        restAll();
        body(ctrl().enemys.back()).velocity = glm::vec2(3.f, 0.f);
        step();
    }
    EXPECT_EQ(bMain::atackMode, bMain::EnemySettle);
    // The first enemy at rest and the last one moving changes nothing either; the last one stopping does.
    for (int k = 0; k < 21 && bMain::atackMode != bMain::PlayerAim; ++k) {
        restAll();
        step();
    }
    EXPECT_EQ(bMain::atackMode, bMain::PlayerAim);
}

TEST_F(BattleTurns, ClearDuringThePlayersShot) {
    start(1, 0, 1);
    auto* music = find("Main")->get<engine::AudioSource>();
    ASSERT_TRUE(music->isPlaying());
    const std::vector<engine::Node> wave = knockOutWave();
    EXPECT_TRUE(ctrl().enemys.empty());
    EXPECT_EQ(bMain::atackMode, bMain::PlayerShot); // seen at the next frame step
    step();
    EXPECT_EQ(bMain::atackMode, bMain::BattleOver);
    EXPECT_FALSE(music->isPlaying());

    // The shot coming to rest afterwards starts no enemy turn.
    fighter().stopCheck = true;
    body(ctrl().player).velocity = glm::vec2(0.f);
    run(1.f);
    EXPECT_EQ(bMain::atackMode, bMain::BattleOver);
    EXPECT_FALSE(shown("atack2"));
}

TEST_F(BattleTurns, GameOverRevivalAndGameOverAgain) {
    start(2, 0, 1);
    ctrl().GameOver();
    EXPECT_EQ(bMain::atackMode, bMain::BattleOver);
    EXPECT_FALSE(find("Main")->get<engine::AudioSource>()->isPlaying());
    run(1.9f);
    EXPECT_FALSE(shown("gameover"));
    run(0.2f);
    EXPECT_TRUE(shown("gameover"));
    EXPECT_TRUE(shown("gmoveradmbtn"));
    EXPECT_EQ(timesPlayed("gameover"), 1);

    // A second game over while the panel is up does nothing.
    ctrl().GameOver();
    run(2.1f);
    EXPECT_EQ(timesPlayed("gameover"), 1);

    // The revival: the fighter back at full life, a player's turn with an item, the music again.
    ctrl().player->setActive(false);
    fighter().life = -5.f;
    fighter().efAttack = 2;
    ctrl().GameHukatsu();
    EXPECT_TRUE(ctrl().player->activeSelf());
    EXPECT_EQ(fighter().life, fighter().bslife);
    EXPECT_EQ(fighter().efAttack, 2);
    EXPECT_EQ(bMain::atackMode, bMain::PlayerAim);
    EXPECT_FALSE(shown("gameover"));
    EXPECT_TRUE(find("Main")->get<engine::AudioSource>()->isPlaying());
    EXPECT_FALSE(ctrl().gmflg);
    step();
    EXPECT_EQ(items().size(), 1u);

    ctrl().GameOver();
    run(2.1f);
    EXPECT_TRUE(shown("gameover"));
    EXPECT_TRUE(shown("gmoveradmbtn"));
    EXPECT_EQ(timesPlayed("gameover"), 2);
}

TEST_F(BattleTurns, RevivalButtonWithoutAnAdvertControllerDoesNothing) {
    start(2, 0, 1);
    ctrl().GameOver();
    run(2.1f);
    ctrl().GmOverKaih();
    step();
    EXPECT_TRUE(shown("gameover"));
    EXPECT_EQ(bMain::atackMode, bMain::BattleOver);
}

TEST_F(BattleTurns, RevivalBehindTheRewardedAdvertAndTheMapBehindTheInterstitial) {
    eng->prefs().setString("AdsLoadDelay", "0.2");
    eng->prefs().setString("AdsRewardSeconds", "1");
    start(2, 0, 1);
    eng->instantiate(eng->resources().loadTemplate("_Admob/AdmobStageObj"));
    run(0.5f); // the adverts load
    ASSERT_NE(game::RewordControl::_RewordControl, nullptr);
    fighter().life = -3.f;
    ctrl().GameOver();
    run(2.1f);
    ASSERT_TRUE(shown("gameover"));
    ctrl().GmOverKaih();
    run(1.5f); // the advert plays its second and pays
    EXPECT_FALSE(shown("gameover"));
    EXPECT_EQ(bMain::atackMode, bMain::PlayerAim);
    EXPECT_EQ(fighter().life, fighter().bslife);
    eng->ads().closeFullScreen();
    run(0.2f);

    // The map button: an interstitial, and the map scene once it is closed.
    ctrl().GoMap();
    run(0.5f);
    ASSERT_TRUE(eng->ads().fullScreenShowing());
    eng->ads().closeFullScreen();
    run(0.5f);
    EXPECT_EQ(eng->scenes().activeSceneName(), "main");
}

TEST_F(BattleTurns, NoItemOnTheFirstTurnThenOneOnTheFarthestSpot) {
    start(1, 0, 1);
    run(1.f);
    EXPECT_TRUE(items().empty());

    // The fighter stands at (0, -3): spot2 (2, 4) and spot3 (-2, 4) are equally far, the first wins.
    ctrl().PlayerAttack();
    EXPECT_EQ(bMain::atackMode, bMain::PlayerAim);
    EXPECT_TRUE(shown("atack1"));
    std::vector<engine::Node> dropped = items();
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0]->position(), glm::vec3(2.f, 6.f, 0.f));
    EXPECT_EQ(dropped[0]->script<game::bItem>()->trg, find("spot2"));
    run(1.05f);
    EXPECT_FALSE(shown("atack1"));

    // From the other side the farthest is spot1... and items gather, one a turn.
    ctrl().player->setPosition(glm::vec3(2.f, 5.f, 0.f));
    ctrl().PlayerAttack();
    dropped = items();
    ASSERT_EQ(dropped.size(), 2u);
    bool onSpot1 = false;
    for (const engine::Node& i : dropped)
        onSpot1 = onSpot1 || i->script<game::bItem>()->trg == find("spot1");
    EXPECT_TRUE(onSpot1);
}

TEST_F(BattleTurns, EmptyItemAreaDropsNothing) {
    start(1, 0, 1);
    for (const engine::Node& c : std::vector<engine::Node>(find("itemArea")->children()))
        c->destroy();
    step();
    ctrl().PlayerAttack();
    step();
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(bMain::atackMode, bMain::PlayerAim);
    EXPECT_TRUE(log.contains("itemArea"));
}

TEST_F(BattleTurns, ShotLaunchesCountsAndEndsInTheEnemyTurnAtRest) {
    start(2, 0, 1);
    auto& in = eng->input();
    in.pointerDown({500.f, 800.f});
    step();
    EXPECT_TRUE(fighter().tapmode);
    EXPECT_TRUE(fighter().yaji->activeSelf());
    const float marker = find("strike")->localPosition().x;
    EXPECT_GE(marker, 201.f);
    EXPECT_LE(marker, 365.f);
    in.pointerMove({500.f, 500.f}); // 300 px down
    step();
    EXPECT_EQ(fighter().speed, 600.f);
    EXPECT_NEAR(fighter().yaji->localScale().y, 1.f, 1e-6f);
    in.pointerMove({500.f, 0.f}); // 800 px
    step();
    EXPECT_EQ(fighter().speed, 1600.f);
    EXPECT_NEAR(fighter().yaji->localScale().y, 2.4f, 1e-5f);
    in.pointerUp({500.f, 0.f});
    step();
    step(); // the force acts at the next physics step
    EXPECT_EQ(bMain::atackMode, bMain::PlayerShot);
    EXPECT_EQ(ctrl().SmashCount, 1);
    EXPECT_FALSE(fighter().yaji->activeSelf());
    // Flung up (away from the pull); with the body's mass 10 the speed does not depend on it.
    EXPECT_GT(body(ctrl().player).velocity.y, 0.f);
    EXPECT_NEAR(body(ctrl().player).velocity.x, 0.f, 1e-4f);

    // Stopped before the stop test is armed: still the player's shot.
    body(ctrl().player).velocity = glm::vec2(0.f);
    run(0.5f);
    EXPECT_EQ(bMain::atackMode, bMain::PlayerShot);
    run(0.6f);
    EXPECT_EQ(bMain::atackMode, bMain::EnemyFire);
}

TEST_F(BattleTurns, TapQuickerThanAFrameLeavesNothingAiming) {
    start(2, 0, 1);
    auto& in = eng->input();
    const float gauge = find("pgage")->require<engine::RectTransform>().sizeDelta.x;
    in.pointerDown({500.f, 800.f});
    in.pointerUp({500.f, 800.f});
    step();
    run(0.5f);
    EXPECT_FALSE(fighter().tapmode);
    EXPECT_FALSE(fighter().yaji->activeSelf());
    EXPECT_EQ(find("pgage")->require<engine::RectTransform>().sizeDelta.x, gauge) << "the gauge stands";
    EXPECT_EQ(bMain::atackMode, bMain::PlayerAim);
    EXPECT_EQ(ctrl().SmashCount, 0);

    // The next press aims and its release shoots as ever.
    in.pointerDown({500.f, 800.f});
    step();
    EXPECT_TRUE(fighter().tapmode);
    in.pointerMove({500.f, 300.f});
    step();
    in.pointerUp({500.f, 300.f});
    step();
    EXPECT_EQ(bMain::atackMode, bMain::PlayerShot);
    EXPECT_EQ(ctrl().SmashCount, 1);
}

TEST_F(BattleTurns, FighterMassByRarity) {
    start(2, 0, 1);
    struct Case {
        const char* rare;
        float mass;
    };
    // Rarity 2 weighs 10 as the player's fighter; an unreadable rarity weighs 1, so a shot still flies.
    const Case cases[] = {{"1", 1.f}, {"2", 10.f}, {"7", 140.f}, {"none", 1.f}, {"-3", 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rare);
        fighter().Set(bug("1", c.rare));
        EXPECT_EQ(body(ctrl().player).mass, c.mass);
    }
    // The same rarity-2 bug weighs 1 as an enemy.
    enemy(0).Set(bug("1", "2"), 5, 100);
    EXPECT_EQ(body(ctrl().enemys[0]).mass, 1.f);
}

TEST_F(BattleTurns, PressAndReleaseOutsideTheAimAreIgnored) {
    start(2, 0, 1);
    bMain::atackMode = bMain::EnemyFire;
    eng->input().pointerDown({100.f, 100.f});
    step();
    EXPECT_FALSE(fighter().tapmode);
    eng->input().pointerUp({100.f, 400.f});
    step();
    EXPECT_EQ(bMain::atackMode, bMain::EnemyFire);
    EXPECT_EQ(ctrl().SmashCount, 0);
}

} // namespace
} // namespace battletest
