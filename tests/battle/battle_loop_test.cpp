// Whole battles played headless with pointer input on the game's own scenes: from the map through the
// preparation scene into "SampleScene", shot by shot until the field is clear (or the fighter falls),
// and back. The checks read what the run stored and what the other screens then show.
#include "battle/bEnemy.h"
#include "battle/bMain.h"
#include "battle/bPlayer.h"
#include "behaviours/_BGM.h"
#include "data/rRankData.h"
#include "platform/core/input_state.h"
#include "scenes/mMain.h"
#include "services/RewordControl.h"
#include "support/local_game_server.h"

#include "scenes/scenes_fixture.h"

#include <glm/geometric.hpp>

namespace {

using game::bMain;

class BattleLoop : public scenetest::MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        device().seed(11);
    }

    static constexpr float kDt = 1.f / 30.f;
    bool until(const std::function<bool()>& done, float seconds) {
        for (float t = 0.f; t < seconds && !done(); t += kDt)
            frames(1, kDt);
        return done();
    }
    bool inScene(const std::string& name) { return eng->scenes().activeSceneName() == name; }
    bMain& ctrl() { return find("Main")->requireScript<bMain>(); }

    // The map's first visit, then the start panel of a stage (or of the time attack) and the first bug.
    void startFromMap(int category, int stageIndex) {
        loadScene("main");
        frames(2);
        auto& map = scriptOn<game::mMain>("mMain");
        if (category == 6)
            map.StartPanelOpen(6, 1), map.StartPanelTimeAtk();
        else
            map.StartPanelOpen(category, stageIndex);
        findAny("StartPanel")->findChild("cBton1")->require<engine::Button>().click();
        ASSERT_TRUE(until([&] { return inScene("SampleScene") && find("Main"); }, 10.f));
        frames(3, kDt);
    }

    // One shot at the nearest enemy: press, pull the other way, let go.
    void shootAtNearest() {
        bMain& m = ctrl();
        const glm::vec3 from = m.player->position();
        engine::Node target;
        float best = 1e9f;
        for (const engine::Node& e : m.enemys)
            if (e && glm::distance(e->position(), from) < best) {
                best = glm::distance(e->position(), from);
                target = e;
            }
        ASSERT_TRUE(target);
        const glm::vec2 dir = glm::normalize(glm::vec2(target->position() - from));
        const glm::vec2 press{540.f, 900.f};
        auto& in = eng->input();
        in.pointerDown(press);
        frames(1, kDt);
        in.pointerMove(press - dir * 300.f);
        frames(1, kDt);
        in.pointerUp(press - dir * 300.f);
        frames(2, kDt);
    }
    // The enemies of these fields knock a rank-1 fighter out within a turn or two; the loops are about
    // what the end of a battle does, so their fighter is made to last.
    void sturdy() {
        auto& f = ctrl().player->requireScript<game::bPlayer>();
        f.life = f.bslife = 100000.f;
    }
    // Shots until the battle is over; the turn comes back to the player between shots.
    void playToTheEnd(int maxShots = 60) {
        for (int s = 0; s < maxShots && bMain::atackMode != bMain::BattleOver; ++s) {
            ASSERT_TRUE(until(
                [&] { return bMain::atackMode == bMain::PlayerAim || bMain::atackMode == bMain::BattleOver; },
                60.f));
            if (bMain::atackMode == bMain::BattleOver)
                break;
            shootAtNearest();
        }
        ASSERT_EQ(bMain::atackMode, bMain::BattleOver);
    }
};

TEST_F(BattleLoop, FirstStageClearedComesBackToAMapThatCelebratesStageTwo) {
    startFromMap(0, 1);
    sturdy();
    playToTheEnd();
    ASSERT_FALSE(ctrl().gmflg) << "the fighter fell";
    const int won = ctrl().coin;
    const auto captured = ctrl().getBugs;
    EXPECT_GT(won, 0);

    // The clear's panel, its record banner and the way back.
    ASSERT_TRUE(
        until([&] { return findAny("comgadmbtn") && findAny("comgadmbtn")->activeInHierarchy(); }, 5.f));
    EXPECT_TRUE(find("JissekiAlert"));
    EXPECT_EQ(find("JissekiAlert")->findPath("Conts/jisComment")->require<engine::Text>().text,
              "First Victory");
    // The won coins count up on the panel from 0, a coin sound a step.
    const int sounds = timesPlayed("coin2");
    EXPECT_EQ(text("getcoin"), "0");
    EXPECT_TRUE(until([&] { return text("getcoin") == std::to_string(won) + " "; }, 3.f)) << text("getcoin");
    EXPECT_GE(timesPlayed("coin2") - sounds, 5);
    EXPECT_EQ(find("chars")->children().size(), captured.size());
    click("congmapbtn");
    // The interstitial on the way; its close button lets the map load.
    ASSERT_TRUE(eng->ads().fullScreenShowing());
    eng->ads().closeFullScreen();
    ASSERT_TRUE(until([&] { return inScene("main") && find("mMain"); }, 5.f));
    frames(3, kDt);

    auto d = game::dData::MyLoadNew();
    EXPECT_EQ(d->coin, won);
    EXPECT_EQ(d->backcoin, won);
    EXPECT_EQ(d->battleCount, 1);
    ASSERT_EQ(d->stageLst1.size(), 2u);
    EXPECT_EQ(d->ClierList[0][0], 1);
    for (const auto& b : captured)
        EXPECT_TRUE(d->BugInf(b->IMG.value_or(""))->FLG) << *b->IMG;
    EXPECT_TRUE(game::rRankData::MyLoad()->GetJisseki(7)->get);

    // The map: stage 2 celebrated, the coins in the status bar.
    EXPECT_TRUE(findAny("_NEWSTG")->activeSelf());
    EXPECT_EQ(findAny("Coins")->require<engine::Text>().text, std::to_string(won));
    EXPECT_EQ(game::dData::MyLoadNew()->stageLst1[1]->status, 2);
}

TEST_F(BattleLoop, TimeAttackScoreReachesBothRankingsWithTheOwnRowMarked) {
    testsupport::LocalGameServer server;
    server.point(prefs());
    startFromMap(6, 1);
    ASSERT_TRUE(ctrl().timeAttack);
    const std::string saveBefore = prefs().getString("dData");
    // A few shots, then the clock runs out.
    for (int s = 0; s < 4; ++s) {
        ASSERT_TRUE(until([&] { return bMain::atackMode == bMain::PlayerAim; }, 60.f));
        shootAtNearest();
    }
    ctrl().timeCounter = 0.1f;
    ASSERT_TRUE(until([&] { return findAny("tmAtackEnd")->activeInHierarchy(); }, 5.f));
    const int score = ctrl().tmPoint;
    EXPECT_GT(score, 0);
    EXPECT_EQ(text("endScore"), "SCORE " + std::to_string(score));
    eng->workers().waitIdle();
    frames(3, kDt);

    auto r = game::rRankData::MyLoad();
    EXPECT_EQ(r->rankPoint, score);
    EXPECT_EQ(r->ranPointWeek, score);
    const auto all = server.store().top("rank", "ALL", 10);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].score, score);
    EXPECT_EQ(all[0].userId, save()->USERID);
    EXPECT_EQ(server.store().top("rank", r->WeekKey, 10).at(0).score, score);
    EXPECT_EQ(prefs().getString("dData"), saveBefore) << "a time attack stores nothing in the save";

    // The rankings screen lists the score in both tabs with the own row marked.
    loadScene("ranking");
    frames(3, kDt);
    for (const char* list : {"RankContent", "RankContentWeek"}) {
        SCOPED_TRACE(list);
        const auto rows = findAny(list)->children();
        ASSERT_GE(rows.size(), 1u);
        EXPECT_EQ(rows[0]->findChild("score")->require<engine::Text>().text, std::to_string(score));
        EXPECT_TRUE(rows[0]->findChild("medal")->activeSelf());
    }
}

TEST_F(BattleLoop, FallenFighterRevivesBehindTheAdvertAndWins) {
    startFromMap(0, 1);
    // A fighter with one point of life falls at the first enemy hit.
    auto& fighter = ctrl().player->requireScript<game::bPlayer>();
    fighter.life = 1.f;
    ASSERT_TRUE(until([&] { return bMain::atackMode == bMain::PlayerAim; }, 10.f));
    // A shot away from every enemy, into the bottom wall, so the enemies get their turn.
    auto& in = eng->input();
    in.pointerDown({540.f, 900.f});
    frames(1, kDt);
    in.pointerMove({540.f, 1000.f});
    frames(1, kDt);
    in.pointerUp({540.f, 1000.f});
    ASSERT_TRUE(until([&] { return ctrl().gmflg; }, 60.f));
    ASSERT_TRUE(until([&] { return findAny("gmoveradmbtn")->activeInHierarchy(); }, 5.f));

    click("gmoveradmbtn");
    ASSERT_TRUE(eng->ads().fullScreenShowing());
    ASSERT_TRUE(until([&] { return !ctrl().gmflg; }, 5.f));
    eng->ads().closeFullScreen(); // the watched advert's close button
    EXPECT_FALSE(findAny("gameover")->activeInHierarchy());
    EXPECT_FLOAT_EQ(fighter.life, fighter.bslife);

    sturdy();
    playToTheEnd();
    ASSERT_FALSE(ctrl().gmflg);
    ASSERT_TRUE(until([&] { return findAny("comgadmbtn")->activeInHierarchy(); }, 5.f));
    auto d = game::dData::MyLoadNew();
    EXPECT_EQ(d->battleCount, 1);
    EXPECT_EQ(d->coin, ctrl().coin);
    EXPECT_EQ(d->stageLst1.size(), 2u);
}

} // namespace
