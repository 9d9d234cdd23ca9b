#include "battle/bEnemy.h"
#include "battle/bMain.h"
#include "data/rRankData.h"
#include "scenes/gEgg.h"
#include "scenes/gMain.h"

#include "scenes/scenes_fixture.h"
#include "services/RewordControl.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using scenetest::MenuSceneTest;

// Draws run on the real scene "gacha" with the shipped master table, thinned out where a test needs
// to know which bug an egg holds.
class Gacha : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        device().seed(7);
    }
    void TearDown() override {
        game::gMain::StoreDraw = [](const game::dData& d) { d.MySave(); };
    }

    void open() {
        loadScene("gacha");
        frames(5); // the advertising service starts and the rewarded advert loads
    }
    game::gMain& ctrl() { return scriptOn<game::gMain>("Main"); }
    std::shared_ptr<game::dData> stored() { return game::dData::MyLoadNew(); }
    // A new player for the next case of a table: nothing stored, nothing cached, nothing heard.
    void fresh() {
        resetProcessState();
        testsupport::resetAdStatics();
        game::_BGM::DontDestroyEnabled = true;
        game::gMain::StoreDraw = [](const game::dData& d) { d.MySave(); };
        prefs().deleteKey("dData");
        prefs().deleteKey("rRankData");
        audio().clear();
    }
    static int ownedLevels(const game::dData& d) {
        int sum = 0;
        for (const auto& b : d.Master)
            sum += b->FLG ? b->lvl : 0; // each drawn copy is one more owned row or one more level
        return sum;
    }

    // Coins and draw count as a player would have them before the scene opens.
    void given(int coins, int gachaCount = 0) {
        auto d = save();
        d->coin = coins;
        d->gachaCount = gachaCount;
        d->MySave();
    }
    // Leaves a single bug in the draw pool (every other row gets a rarity the pool skips).
    void onlyInPool(const std::string& img, const std::string& rare, bool owned = false, int lvl = 1) {
        auto d = save();
        for (auto& b : d->Master) {
            b->RARE = b->IMG == img ? rare : "3";
            b->FLG = false;
        }
        auto row = d->BugInf(img);
        row->FLG = owned;
        row->lvl = lvl;
        d->MySave();
    }
    std::vector<engine::Node> liveEggs() {
        std::vector<engine::Node> out;
        for (const engine::Node& n : eng->allNodes())
            if (n && !n->isTemplatePrototype() && !n->destroyQueued() && n->script<game::gEgg>())
                out.push_back(n);
        return out;
    }
    std::vector<engine::Node> cards() {
        std::vector<engine::Node> out;
        if (engine::Node chars = findAny("chars"))
            for (const engine::Node& c : chars->children())
                if (!c->destroyQueued())
                    out.push_back(c);
        return out;
    }
    bool panelShown(const char* name) {
        engine::Node n = findAny(name);
        return n && n->activeSelf();
    }
    bool advertOffered(const char* panel) {
        return findAny(panel)->findChild("AdmButton")->require<engine::Button>().interactable;
    }
    // Runs until every egg has hatched and all cards are up (bounded, so a stuck draw fails).
    void untilCards(std::size_t n) {
        for (int f = 0; f < 200 && cards().size() < n; ++f)
            frames(1, 0.05f);
    }
};

TEST_F(Gacha, PaidDrawsSpendAndStoreOnlyWhenTheCoinsReach) {
    struct Case {
        int cnt;
        int coins;
        bool paid;
        int coinsAfter;
        const char* shown; // the status bar
    };
    const Case cases[] = {{1, 299, false, 299, "299"},
                          {1, 300, true, 0, "0"},
                          {11, 2999, false, 2999, "2,999"},
                          {11, 3000, true, 0, "0"},
                          {11, 3300, true, 300, "300"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("draw of " + std::to_string(c.cnt) + " with " + std::to_string(c.coins) + " coins");
        fresh();
        given(c.coins);
        const int levelsBefore = ownedLevels(*save());
        open();
        ctrl().GachaStart(c.cnt);

        // Before a single frame runs, the draw is either stored in full or not at all.
        auto d = stored();
        EXPECT_EQ(d->coin, c.coinsAfter);
        EXPECT_EQ(d->gachaCount, c.paid ? 1 : 0);
        EXPECT_EQ(timesPlayed("bu"), c.paid ? 0 : 1);
        EXPECT_EQ(timesPlayed("coin2"), c.paid ? 1 : 0);
        EXPECT_EQ(panelShown("StartPanel"), !c.paid);
        const auto eggs = liveEggs();
        EXPECT_EQ(eggs.size(), c.paid ? static_cast<std::size_t>(c.cnt) : 0u);
        for (const auto& e : eggs)
            EXPECT_FALSE(e->activeSelf()) << "an egg shows before its turn";
        EXPECT_EQ(text("Coins"), c.shown);
        EXPECT_EQ(ownedLevels(*d), levelsBefore + (c.paid ? c.cnt : 0));
    }
}

TEST_F(Gacha, EggsComeOneByOneAndHatchOnTheirOwn) {
    given(3000);
    open();
    ctrl().GachaStart(11);
    frames(1, 0.05f);
    EXPECT_EQ(liveEggs().size(), 11u);
    std::size_t shown = 0;
    for (const auto& e : liveEggs())
        shown += e->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1u); // the first at once, then one every 0.1 s
    EXPECT_FALSE(findAny("kemuriAnim") == nullptr);

    frames(20, 0.05f); // 1.05 s: all eleven shown, none hatched yet
    EXPECT_EQ(liveEggs().size(), 11u);
    for (const auto& e : liveEggs())
        EXPECT_TRUE(e->activeSelf());
    frames(32, 0.05f); // 2.65 s: the last hatched at 2.5 s
    EXPECT_TRUE(liveEggs().empty());
    EXPECT_TRUE(ctrl().eggs.empty());
    EXPECT_TRUE(panelShown("congratulate"));
}

TEST_F(Gacha, QuittingMidDrawLosesNothing) {
    given(3000);
    const int levelsBefore = ownedLevels(*save());
    open();
    ctrl().GachaStart(11);
    frames(3, 0.05f);
    ASSERT_FALSE(liveEggs().empty());
    loadScene("main");
    frames(20);
    auto d = stored();
    EXPECT_EQ(d->coin, 0);
    EXPECT_EQ(d->gachaCount, 1);
    EXPECT_EQ(ownedLevels(*d), levelsBefore + 11);
}

TEST_F(Gacha, OneBugDrawnElevenTimesShowsNewThenTheSnapshotCountdown) {
    given(3000);
    onlyInPool("btl30", "5");
    open();
    ctrl().GachaStart(11);
    // Stored: owned with ten extra levels, whatever the cards show.
    auto d = stored();
    EXPECT_TRUE(d->BugInf("btl30")->FLG);
    EXPECT_EQ(d->BugInf("btl30")->lvl, 11);

    untilCards(11);
    const auto c = cards();
    ASSERT_EQ(c.size(), 11u);
    // On the snapshot: new; then level 1 -> 2 -> 3 (countdown 1 each), 4 (countdown 2), a half bar,
    // 5 (countdown 2), half, 6 (countdown 3), two thirds, one third, 7.
    const char* marks = "NLLL-L-L--L";
    const float bars[] = {0.f, 0.f, 0.f, 0.f, 0.5f, 0.f, 0.5f, 0.f, 1.f / 3.f, 2.f / 3.f, 0.f};
    for (std::size_t k = 0; k < c.size(); ++k) {
        SCOPED_TRACE("card " + std::to_string(k + 1));
        EXPECT_EQ(c[k]->findChild("new")->activeSelf(), marks[k] == 'N');
        EXPECT_EQ(c[k]->findChild("LVUP")->activeSelf(), marks[k] == 'L');
        EXPECT_NEAR(c[k]->findChild("bar")->require<engine::RectTransform>().size().x, bars[k] * 100.f,
                    0.01f);
        EXPECT_EQ(c[k]->findChild("rare")->require<engine::Text>().text, "★★★★★");
    }
    EXPECT_EQ(timesPlayed("pichu") >= 11, true);
}

TEST_F(Gacha, OwnedBugsCardLevelsUpOnceItsCountdownEnds) {
    given(300);
    onlyInPool("btl30", "4", true, 3);
    open();
    ctrl().GachaStart(1);
    EXPECT_EQ(stored()->BugInf("btl30")->lvl, 4);
    untilCards(1);
    ASSERT_EQ(cards().size(), 1u);
    EXPECT_TRUE(cards()[0]->findChild("LVUP")->activeSelf());
    EXPECT_FALSE(cards()[0]->findChild("new")->activeSelf());
}

TEST_F(Gacha, AdvertButtonsFollowTheHourStamp) {
    struct Case {
        const char* stamp;
        bool offered;
    };
    const Case cases[] = {{"", true},
                          {"20270101115959", true},
                          {"20270101120000", false}, // open only once the stamp lies in the past
                          {"20270101130000", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stamp \"") + c.stamp + "\"");
        fresh();
        save()->AdmGachaDate = c.stamp;
        open();
        EXPECT_EQ(advertOffered("StartPanel"), c.offered);
        EXPECT_EQ(advertOffered("congratulate"), c.offered);
    }
}

TEST_F(Gacha, WatchedAdvertGivesOneFreeEggAndClosesTheOfferForAnHour) {
    given(50);
    open();
    ASSERT_TRUE(game::RewordControl::_RewordControl);
    click("AdmButton");
    ASSERT_TRUE(eng->ads().fullScreenShowing());
    for (int f = 0; f < 60 && stored()->gachaCount == 0; ++f)
        frames(1, 0.05f);
    auto d = stored();
    EXPECT_EQ(d->gachaCount, 1);
    EXPECT_EQ(d->coin, 50); // free
    EXPECT_EQ(d->AdmGachaDate, "20270101130000");
    EXPECT_EQ(liveEggs().size(), 1u);
    EXPECT_FALSE(advertOffered("StartPanel"));

    // Still inside the hour when the result opens: closed; a later result finds it open again.
    untilCards(1);
    EXPECT_FALSE(advertOffered("congratulate"));
    device().setFixedNow([] {
        auto t = noon();
        t.hour = 13;
        t.second = 1;
        return t;
    }());
    ctrl().CharOpen();
    EXPECT_TRUE(advertOffered("congratulate"));
}

TEST_F(Gacha, NoAdvertToShowDrawsNothingAndSetsNoStamp) {
    prefs().setString("AdsFailLoad", "rewarded");
    given(10);
    open();
    click("AdmButton");
    frames(40);
    auto d = stored();
    EXPECT_EQ(d->gachaCount, 0);
    EXPECT_EQ(d->AdmGachaDate, "");
    EXPECT_TRUE(liveEggs().empty());
}

TEST_F(Gacha, RecordsCheckGetsTheCountAfterTheDraw) {
    struct Case {
        int before;
        int record; // earned by this draw
        int notYet;
    };
    const Case cases[] = {{0, 4, 5}, {9, 5, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE("draws before: " + std::to_string(c.before));
        fresh();
        given(300, c.before);
        open();
        ctrl().GachaStart(1);
        auto r = game::rRankData::MyLoad();
        EXPECT_TRUE(r->GetJisseki(c.record)->get);
        EXPECT_FALSE(r->GetJisseki(c.notYet)->get);
    }
}

TEST_F(Gacha, DrawThatCannotHappenSpendsNothing) {
    enum Spoil { StoreFails, NoSpot, EmptyPool };
    struct Case {
        Spoil spoil;
        const char* logPart;
    };
    const Case cases[] = {{StoreFails, "could not be stored (disk full)"},
                          {NoSpot, "no egg spot"},
                          {EmptyPool, "no bug of rarity 4 to 9"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logPart);
        fresh();
        given(3000);
        if (c.spoil == EmptyPool)
            onlyInPool("btl30", "10");
        open();
        if (c.spoil == StoreFails)
            game::gMain::StoreDraw = [](const game::dData&) { throw std::runtime_error("disk full"); };
        if (c.spoil == NoSpot) {
            for (const auto& spot : std::vector<engine::Node>(find("enemyArea")->children()))
                spot->destroy();
            frames(1);
        }
        ctrl().GachaStart(11);
        EXPECT_TRUE(logged(engine::LogLevel::Error, c.logPart));
        EXPECT_EQ(timesPlayed("bu"), 1);
        EXPECT_EQ(ctrl().db()->coin, 3000); // the cached copy too
        EXPECT_EQ(stored()->coin, 3000);
        EXPECT_EQ(stored()->gachaCount, 0);
        EXPECT_TRUE(liveEggs().empty());
        EXPECT_TRUE(panelShown("StartPanel"));
    }
}

// Map -> eggs -> an eleven-egg draw, the slingshot bug flung at the eggs -> the cards -> the map.
TEST_F(Gacha, EndToEndElevenEggsWithShots) {
    game::bMain::atackMode = 1; // a battle left in the middle of the player's shot
    given(3500);
    loadScene("main");
    frames(5);
    click("GachaBtn");
    frames(10);
    ASSERT_EQ(eng->scenes().activeSceneName(), "gacha");
    click("Gacha11Btn");

    engine::Node player = find("player");
    auto& cam = find("Main Camera")->require<engine::Camera>();
    auto screen = [&](const engine::Node& n) {
        glm::vec3 s = cam.worldToScreen(n->position());
        return glm::vec2(s.x, s.y);
    };
    int shots = 0;
    int hatchedEarly = 0;
    for (int round = 0; round < 30 && !ctrl().eggs.empty(); ++round) {
        frames(2, 0.05f);
        engine::Node target;
        for (const auto& e : ctrl().eggs)
            if (e && e->activeInHierarchy()) {
                target = e;
                break;
            }
        if (!target)
            continue;
        const std::size_t before = ctrl().eggs.size();
        const glm::vec2 from = screen(player);
        const glm::vec2 dir = glm::normalize(screen(target) - from);
        eng->input().pointerDown(from);
        frames(1, 0.02f);
        eng->input().pointerMove(from - dir * 250.f);
        frames(1, 0.02f);
        eng->input().pointerUp(from - dir * 250.f);
        frames(1, 0.02f);
        ++shots;
        frames(4, 0.05f);
        if (ctrl().eggs.size() < before && round < 3)
            ++hatchedEarly;
    }
    EXPECT_GT(shots, 0);
    EXPECT_GT(hatchedEarly, 0) << "no egg opened by the slingshot bug before its own time";
    EXPECT_TRUE(ctrl().eggs.empty());

    // The hatched bugs pass through the slingshot bug: no battle damage number ever showed.
    int hatched = 0;
    for (const auto& n : eng->allNodes())
        if (n && !n->isTemplatePrototype() && n->script<game::bEnemy>() && ++hatched) {
            EXPECT_FALSE(eng->layersCollide(n->layer(), player->layer()));
        }
    EXPECT_GT(hatched, 0);
    EXPECT_TRUE(allNamed("numb").empty());

    untilCards(11);
    EXPECT_EQ(cards().size(), 11u);
    // By the last card every hatched bug has flown into the cage and gone.
    for (const auto& n : eng->allNodes())
        EXPECT_FALSE(n && !n->isTemplatePrototype() && !n->destroyQueued() && n->script<game::bEnemy>())
            << "a hatched bug is still on the field";
    click("MapBtn");
    frames(10);
    EXPECT_EQ(eng->scenes().activeSceneName(), "main");
    auto d = stored();
    EXPECT_EQ(d->coin, 500);
    EXPECT_EQ(d->gachaCount, 1);
    EXPECT_EQ(text("Coins"), "500");
}

} // namespace
