// What contacts do in a battle: the player's hits and the enemies', defeats, captures into the cage,
// item pick-ups and the items' fall.
#include "battle_fixture.h"

#include "behaviours/_Bound.h"
#include "platform/compose/components.h"
#include "platform/core/resource_store.h"

namespace battletest {
namespace {

using game::bMain;

// Calls the contact handlers of fighter, enemies and items directly and checks the damage,
// effects, coins and captures that follow. SetUp starts a normal battle and overwrites types,
// attack and life, so that the expected numbers don't depend on the bug master. What a contact
// does hangs on the static bMain::atackMode, which is therefore set before a hit; bMain::hitComb
// and bMain::StopTime are shared in the same way. Results are read from the scripts and from the
// nodes that a hit spawns.
class BattleHits : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        start(3, 1, 2); // a defeat pays 3 x 2 x 10 x (1 + 1) = 120 coins
        step();         // the wave's enemies start
        // Written after the first two frames, so that nothing the scripts set up there replaces
        // these values. A life of 1000 lets an enemy survive the single hits measured below.
        fighter().bi = bug("1");
        fighter().atack = 24;
        for (std::size_t i = 0; i < ctrl().enemys.size(); ++i) {
            enemy(i).bi = bug("2");
            enemy(i).life = enemy(i).bslife = 1000.f;
        }
    }
    // Matches by prefix, so a spawned copy with a longer name is found too. Answers an empty node
    // when there is none, which lets a test check that an effect exists.
    engine::Node lastNamed(const std::string& name) const {
        std::vector<engine::Node> n = named(name);
        return n.empty() ? engine::Node{} : n.back();
    }
    std::string numbText() const { return lastNamed("numb")->require<engine::Text>().text; }
    engine::Color numbColour() const { return lastNamed("numb")->require<engine::Text>().color; }
    float numbScale() const { return lastNamed("numb")->localScale().x; }
    engine::Node item(const std::string& kind) {
        return eng->instantiate(eng->resources().loadTemplate("Prefab/" + kind), {},
                                glm::vec3(0.f, -3.f, 0.f));
    }
    // A defeated enemy leaves the list at once, so calling this repeatedly with index 0 goes
    // through the whole wave.
    void playerShot(std::size_t i) {
        bMain::atackMode = bMain::PlayerShot;
        enemy(i).onCollisionEnter2D(ctrl().player);
    }
};

TEST_F(BattleHits, PlayersFirstHitOfAShot) {
    playerShot(0);
    // The number's scale shows the hit's factor: 24 x 2.2 = 52.8, cut to 52.
    EXPECT_EQ(enemy(0).life, 1000.f - 52.f);
    EXPECT_EQ(numbText(), "52");
    EXPECT_NEAR(numbScale(), 2.2f, 1e-5f);
    EXPECT_EQ(numbColour(), engine::Color(1.f, 1.f, 0.f, 1.f));
    EXPECT_EQ(lastNamed("numb")->parent(), find("Canvas"));
    EXPECT_EQ(bMain::StopTime, 0.1f);
    EXPECT_EQ(timesPlayed("doko"), 1);
    EXPECT_EQ(find("hitcomb")->require<engine::Text>().text, "1 Combo!!");
    EXPECT_EQ(find("hitcomb")->require<engine::Text>().fontSize, 35);
    ASSERT_TRUE(lastNamed("ef1"));
    EXPECT_EQ(lastNamed("ef1")->position(), ctrl().enemys[0]->position());
    // The life bar of 1.5 wide shrinks with the life left.
    EXPECT_NEAR(ctrl().enemys[0]->findChild("bar")->localScale().x, 1.5f * 948.f / 1000.f, 1e-5f);
}

TEST_F(BattleHits, CriticalSecondHitWithTheAttackItemShakesTheCamera) {
    enemy(1).bi = bug("4");
    fighter().cliticalFlg = true;
    fighter().efAttack = 3;
    // One hit has already been counted, which makes the next one the second of the combo.
    bMain::hitComb = 1;
    playerShot(1);
    // 24 x 3.6 = 86.4, cut to 86.
    EXPECT_EQ(enemy(1).life, 1000.f - 86.f);
    EXPECT_EQ(numbText(), "86");
    EXPECT_NEAR(numbScale(), 3.6f, 1e-5f);
    EXPECT_EQ(numbColour(), engine::Color(0.f, 0.f, 1.f, 1.f));
    EXPECT_EQ(bMain::StopTime, 0.5f);
    // Each hit uses up one charge of the attack item.
    EXPECT_EQ(fighter().efAttack, 2);
    EXPECT_EQ(timesPlayed("ono"), 1);
    EXPECT_TRUE(lastNamed("ef5"));

    const engine::Node cam = find("Main Camera");
    bool moved = false;
    // One frame away from the rest position is enough to prove the shake. After a further 0.3 s
    // the camera must be back exactly, with no drift left over.
    for (int k = 0; k < 4; ++k) {
        step();
        moved = moved || cam->position() != glm::vec3(0.f, 0.f, -10.f);
    }
    EXPECT_TRUE(moved);
    run(0.3f);
    EXPECT_EQ(cam->position(), glm::vec3(0.f, 0.f, -10.f));
}

TEST_F(BattleHits, EnemysHitWithTheGuardItem) {
    fighter().bi = bug("2");
    fighter().efBlock = 3;
    fighter().life = 500.f;
    fighter().bslife = 500.f;
    bMain::hitComb = 5; // counts for the player's hits only
    enemy(0).bi = bug("3");
    enemy(0).atack = 100;
    // EnemySettle still belongs to the enemies' turn, so the touch counts just as in EnemyFire.
    bMain::atackMode = bMain::EnemySettle;
    fighter().onCollisionEnter2D(ctrl().enemys[0]);
    // The factor is 0.25 here, again readable from the number's scale: 100 x 0.25 = 25 off 500.
    EXPECT_EQ(fighter().life, 475.f);
    EXPECT_EQ(fighter().efBlock, 2);
    EXPECT_EQ(numbText(), "25");
    EXPECT_EQ(numbColour(), engine::Color(1.f, 0.f, 0.f, 1.f));
    EXPECT_NEAR(numbScale(), 0.25f, 1e-6f);
    EXPECT_EQ(bMain::StopTime, 0.1f);
    EXPECT_EQ(timesPlayed("doko"), 1);
    EXPECT_TRUE(lastNamed("ef3")); // paper's effect
    EXPECT_NEAR(ctrl().player->findChild("bar")->localScale().x, 2.f * 475.f / 500.f, 1e-5f);

    // Outside the enemy turn an enemy's touch does nothing.
    bMain::atackMode = bMain::PlayerAim;
    fighter().onCollisionEnter2D(ctrl().enemys[0]);
    EXPECT_EQ(fighter().life, 475.f);
}

TEST_F(BattleHits, LifeReachingExactlyZeroIsTheGameOver) {
    fighter().bi = bug("1");
    fighter().life = 10.f;
    enemy(0).bi = bug("1");
    // Equal types and no items give a factor of 1, so 10 damage meets 10 life. A limit tested as
    // "below zero" would leave the fighter standing.
    enemy(0).atack = 10;
    bMain::atackMode = bMain::EnemyFire;
    fighter().onCollisionEnter2D(ctrl().enemys[0]);
    EXPECT_EQ(fighter().life, 0.f);
    EXPECT_FALSE(ctrl().player->activeSelf());
    EXPECT_TRUE(ctrl().gmflg);
    EXPECT_EQ(bMain::atackMode, bMain::BattleOver);
    EXPECT_EQ(timesPlayed("ite"), 1);
    EXPECT_EQ(ctrl().player->findChild("bar")->localScale().x, 0.f);
}

TEST_F(BattleHits, DefeatsPayCoinsAndSomeAreCaptured) {
    fighter().atack = 100000;
    // A copy, because the controller's own list empties while the loop runs; the nodes are needed
    // afterwards to sort the captured from the destroyed.
    const std::vector<engine::Node> wave = ctrl().enemys;
    for (std::size_t i = 0; i < wave.size(); ++i)
        playerShot(0);
    EXPECT_TRUE(ctrl().enemys.empty());
    EXPECT_EQ(ctrl().coin, 120 * static_cast<int>(wave.size()));
    EXPECT_EQ(named("bomb").size(), wave.size());
    EXPECT_EQ(lastNamed("bomb")->localScale(), glm::vec3(2.f));
    EXPECT_EQ(named("coin1").size(), 10 * wave.size());

    std::vector<engine::Node> kept;
    for (const engine::Node& e : wave)
        if (!e->destroyQueued())
            kept.push_back(e);
    // With this seed some of the five go to the cage and the others are gone.
    ASSERT_FALSE(kept.empty());
    // Both outcomes must occur for the checks below to mean anything. This rests on the seed set
    // in SetUp and on the order of random draws before it, so a new draw elsewhere in the battle
    // may call for another seed.
    ASSERT_LT(kept.size(), wave.size());
    EXPECT_EQ(ctrl().getBugs.size(), kept.size());
    const engine::Node cage = find("kago");
    for (const engine::Node& e : kept) {
        EXPECT_EQ(e->layer(), eng->layerNameToIndex("noenemy"));
        auto* hop = e->script<game::_Bound>();
        ASSERT_NE(hop, nullptr);
        EXPECT_EQ(hop->dedTime, 10.f);
        EXPECT_EQ(hop->boundVal, 200);
        EXPECT_TRUE(hop->_aud);
    }

    // A defeated enemy is not hit a second time.
    const int coins = ctrl().coin;
    bMain::atackMode = bMain::PlayerShot;
    kept[0]->script<game::bEnemy>()->onCollisionEnter2D(ctrl().player);
    EXPECT_EQ(ctrl().coin, coins);

    // The captured enemy hops without a target at 1.9 s and has the cage as its target by 2.1 s,
    // so the flight begins about two seconds after the defeat.
    run(1.9f);
    EXPECT_FALSE(kept[0]->script<game::bEnemy>()->trg);
    run(0.2f);
    EXPECT_EQ(kept[0]->script<game::bEnemy>()->trg, cage);
    // The flight speeds up 10% a frame and lands on the cage.
    run(1.5f);
    EXPECT_EQ(kept[0]->position(), cage->position());
    const glm::vec3 cageScale = cage->localScale();
    // Without colliders the arrival has to be reported by hand. It removes the enemy and swells
    // the cage by a fifth, which is why the cage's scale is read beforehand.
    kept[0]->script<game::bEnemy>()->onTriggerEnter2D(cage);
    EXPECT_TRUE(kept[0]->destroyQueued());
    EXPECT_NEAR(cage->localScale().x, 1.2f * cageScale.x, 1e-5f);
}

TEST_F(BattleHits, CageIgnoresAnEnemyStillAlive) {
    enemy(0).onTriggerEnter2D(find("kago"));
    EXPECT_FALSE(ctrl().enemys[0]->destroyQueued());
}

TEST_F(BattleHits, TimeAttackScoresAndNeverCaptures) {
    // Replaces the battle of SetUp by loading the scene again, so the fighter's and enemies'
    // values must be set anew.
    start(1, 6, 2);
    step();
    fighter().atack = 1000;
    fighter().bi = bug("1");
    for (std::size_t i = 0; i < ctrl().enemys.size(); ++i)
        enemy(i).bi = bug("4");
    // Read before the shots, since the counter moves on with the next wave. The name hides the
    // fixture's step() for the rest of this test.
    const int step = ctrl().btlStep; // 2 while the first wave fights
    const std::vector<engine::Node> wave = ctrl().enemys;
    for (std::size_t i = 0; i < wave.size(); ++i)
        playerShot(0);
    // Each hit scores its whole damage (beyond the life left) plus btlStep x 1 x 2 x 10 per defeat.
    int damage = 0;
    // h stands for the combo count, which raises the factor from hit to hit, so the damage has to
    // be added up hit by hit.
    for (int h = 1; h <= static_cast<int>(wave.size()); ++h)
        damage += game::hits::Damage(game::hits::PlayerHitFactor(1.f, false, h, false), 1000);
    EXPECT_NE(damage, 0);
    EXPECT_EQ(ctrl().coin, 0);
    EXPECT_TRUE(ctrl().getBugs.empty());
    for (const engine::Node& e : wave)
        EXPECT_TRUE(e->destroyQueued());
    // At btlStep 2 each defeat adds 2 x 20 = 40 points on top of the damage.
    EXPECT_EQ(ctrl().tmPoint - damage, static_cast<int>(wave.size()) * step * 20);
}

TEST_F(BattleHits, PickUps) {
    struct Case {
        const char* kind;
        float life, lifeAfter;
        int efAttack, efBlock;
        const char* sound;
    };
    // Healing gives 33 of a full 100 and stops at the full life: 50 becomes 83, while 90 becomes
    // 100 and not 123. The last row starts with 2 attack charges to show that the guard item
    // leaves them alone.
    const Case cases[] = {{"itemKaihk", 90.f, 100.f, 0, 0, "kyrin"},
                          {"itemKaihk", 50.f, 83.f, 0, 0, "kyrin"},
                          {"itemAtck", 50.f, 50.f, 3, 0, "kyurururu"},
                          {"itemBogy", 50.f, 50.f, 2, 3, "kyurururu"}};
    fighter().bslife = 100.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        fighter().life = c.life;
        fighter().efAttack = c.efAttack == 2 ? 2 : 0;
        if (std::string(c.kind) == "itemAtck")
            fighter().efAttack = 2; // a second attack item sets the counter back to 3, not 5
        bMain::StopTime = 0.f;
        // Forgets the sounds of the row before; otherwise the second "kyrin" would be counted as
        // two.
        audio().clear();
        const engine::Node it = item(c.kind);
        // The contact is repeated in the second state if the first left the item lying. Either may
        // take it, but the sound count of 1 demands that it is taken once.
        for (int state : {bMain::PlayerAim, bMain::EnemyFire}) {
            bMain::atackMode = state;
            if (!it->destroyQueued())
                fighter().onCollisionEnter2D(it);
        }
        EXPECT_TRUE(it->destroyQueued());
        EXPECT_EQ(fighter().life, c.lifeAfter);
        EXPECT_EQ(fighter().efAttack, c.efAttack);
        EXPECT_EQ(fighter().efBlock, c.efBlock);
        EXPECT_EQ(bMain::StopTime, 0.5f);
        EXPECT_EQ(timesPlayed(c.sound), 1);
    }
    // The fighter's badges follow the counters in a frame of their own, so one has to pass before
    // they are checked.
    step();
    EXPECT_TRUE(ctrl().player->findChild("atack")->activeSelf());
    EXPECT_TRUE(ctrl().player->findChild("block")->activeSelf());
}

TEST_F(BattleHits, ItemFallsBouncesOnceAndTurnsSolid) {
    const engine::Node it = item("itemAtck");
    const engine::Node spot = find("spot1");
    auto& script = *it->script<game::bItem>();
    script.trg = spot;
    step();
    script.onTriggerEnter2D(find("spot2")); // not its spot
    EXPECT_EQ(script.step, 0);
    it->setPosition(glm::vec3(-2.f, -2.f, 0.f));
    // Touching its own spot ends the guided fall: the target is dropped and gravity takes over for
    // the bounce.
    script.onTriggerEnter2D(spot);
    EXPECT_EQ(script.step, 1);
    EXPECT_FALSE(script.trg);
    EXPECT_EQ(timesPlayed("pichu"), 1);
    EXPECT_EQ(it->require<engine::Rigidbody2D>().gravityScale, 1.f);
    // Waits at most 60 frames, or 3 s, so an item that never lands fails the next check instead of
    // hanging the test.
    for (int k = 0; k < 60 && script.step == 1; ++k)
        step();
    EXPECT_EQ(script.step, 2);
    // The item comes to rest more than 0.1 below the point where it touched the spot.
    EXPECT_LT(it->position().y, -2.1f);
    EXPECT_FALSE(it->require<engine::CircleCollider2D>().isTrigger);
    EXPECT_EQ(it->require<engine::Rigidbody2D>().velocity, glm::vec2(0.f));
    EXPECT_EQ(timesPlayed("pichu"), 2);
}

TEST_F(BattleHits, HitStopFreezesFightersAndGivesTheirVelocityBack) {
    const engine::Node e = ctrl().enemys[0];
    body(ctrl().player).velocity = glm::vec2(4.f, 0.f);
    body(e).velocity = glm::vec2(0.f, 4.f);
    bMain::StopTime = 0.1f;
    step();
    EXPECT_EQ(body(ctrl().player).velocity, glm::vec2(0.f));
    EXPECT_EQ(body(e).velocity, glm::vec2(0.f));
    run(0.1f);
    // The fighter goes on at once, damped per physics step; the enemy only at its periodic step.
    EXPECT_GT(body(ctrl().player).velocity.x, 3.f);
    EXPECT_EQ(body(e).velocity, glm::vec2(0.f));
    bool back = false;
    // 21 frames are 1.05 s, enough for the enemy's periodic step to come round once and return the
    // stored velocity. The limit of 3 instead of 4 leaves room for damping.
    for (int k = 0; k < 21 && !back; ++k) {
        step();
        back = body(e).velocity.y > 3.f;
    }
    EXPECT_TRUE(back);
}

} // namespace
} // namespace battletest
