// The end of a battle on a small scene that holds only the end panels, the records script and the
// advert start-up: the controller finds no enemy spot, so its first frame is the clear of a battle whose
// results the test wrote into it before that frame.
#include "battle/bMain.h"
#include "behaviours/_Animation.h"
#include "data/rRankData.h"
#include "platform/compose/components.h"
#include "services/RewordControl.h"
#include "support/local_game_server.h"

#include "scenes/scenes_fixture.h"

#include <filesystem>
#include <fstream>

namespace {

using game::bMain;

class BattleEnd : public scenetest::MenuSceneTest {
protected:
    engine::EngineConfig config() override {
        engine::EngineConfig c = MenuSceneTest::config();
        c.assetRoots.insert(c.assetRoots.begin(),
                            std::string(BUGSLING_SOURCE_DIR) + "/tests/battle/fixtures");
        return c;
    }
    void TearDown() override {
        bMain::mb = nullptr;
        bMain::StageIdx = 1;
        bMain::StageCategory = 0;
        bMain::StRank = 1;
    }

    // A save in the shape the map leaves it: `open` stages open on map `category` (the others at
    // stage 1), fifteen stages of six rank flags, the starter bug owned.
    void openStages(int category, int open) {
        auto d = save();
        for (auto* l : lists(*d)) {
            l->clear();
            const int n = l == lists(*d)[static_cast<std::size_t>(category)] ? open : 1;
            for (int i = 0; i < n; ++i) {
                auto s = std::make_shared<game::StageInf>();
                s->status = 2;
                l->push_back(s);
            }
        }
        d->ClierList.assign(15, std::vector<int>(6, 0));
        d->MySave();
    }
    static std::vector<std::vector<std::shared_ptr<game::StageInf>>*> lists(game::dData& d) {
        return {&d.stageLst1, &d.stageLst2, &d.stageLst3, &d.stageLst4, &d.stageLst5, &d.stageLst6};
    }
    // The image names of master rows 1 and 2 (row 0 is the starter bug).
    std::string bug(std::size_t k) { return save()->Master.at(k)->IMG.value_or(""); }

    // Loads the battle with the hand-over and, before its first frame, the battle's results.
    bMain& battle(int category, int stage, int rank, int coins, int smashes,
                  const std::vector<std::string>& captured = {}) {
        bMain::StageCategory = category;
        bMain::StageIdx = stage;
        bMain::StRank = rank;
        loadScene("battle_end");
        bMain& m = find("Main")->requireScript<bMain>();
        m.coin = coins;
        m.SmashCount = smashes;
        auto d = save();
        for (const std::string& img : captured)
            m.getBugs.push_back(d->BugInf(img));
        return m;
    }
    bool active(const std::vector<std::string>& path) {
        engine::Node n = find(path.front());
        for (std::size_t i = 1; n && i < path.size(); ++i)
            n = n->findChild(path[i]);
        return n && n->activeInHierarchy();
    }
    std::vector<engine::Node> cards() {
        engine::Node chars = find("chars");
        return chars ? chars->children() : std::vector<engine::Node>{};
    }
    static bool earned(int numb) {
        auto j = game::rRankData::MyLoad()->GetJisseki(numb);
        return j && j->get;
    }
    // Steps frames of 0.05 s until `done` or `seconds` have passed.
    bool until(const std::function<bool()>& done, float seconds = 10.f) {
        for (float t = 0.f; t < seconds && !done(); t += 0.05f)
            frames(1, 0.05f);
        return done();
    }
};

TEST_F(BattleEnd, ClearPaysCountsAndOpensTheNextStageOnce) {
    struct Case {
        const char* what;
        int category, stage, rank, open, smashes;
        std::size_t openAfter;
        int record; // earned by this clear beside record 7 (the first win), 0 for none
    };
    const Case cases[] = {
        {"first clear of the last stage of map 2", 2, 15, 1, 15, 3, 16, 12},
        {"an earlier stage again", 0, 2, 4, 5, 2, 5, 0},
        {"one launch on stage 4 of map 0", 0, 4, 1, 4, 1, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetProcessState();
        prefs().deleteKey("rRankData");
        audio().clear();
        openStages(c.category, c.open);
        auto before = save();
        before->coin = 500;
        before->backcoin = 9000;
        before->battleCount = 3;
        before->MySave();

        battle(c.category, c.stage, c.rank, 120, c.smashes);
        ASSERT_TRUE(until([&] { return active({"LeftTop", "congratulate", "comgadmbtn"}); }));
        EXPECT_EQ(text("getcoin"), "120");
        EXPECT_EQ(active({"LeftTop", "congratulate", "onekillaik"}), c.smashes == 1);
        EXPECT_EQ(timesPlayed("lvlup"), 1); // "com/lvlup"

        auto d = game::dData::MyLoadNew();
        EXPECT_EQ(d->coin, 620);
        EXPECT_EQ(d->backcoin, 9120);
        EXPECT_EQ(d->battleCount, 4);
        const auto& l = *lists(*d)[static_cast<std::size_t>(c.category)];
        ASSERT_EQ(l.size(), c.openAfter);
        EXPECT_EQ(l.back()->status, c.openAfter > static_cast<std::size_t>(c.open) ? 1 : 2);
        EXPECT_EQ(l[static_cast<std::size_t>(c.stage - 1)]->oneKill, c.smashes == 1 ? 1 : 0);
        for (int r = 1; r <= 6; ++r)
            EXPECT_EQ(d->ClierList[static_cast<std::size_t>(c.stage - 1)][static_cast<std::size_t>(r - 1)],
                      r == c.rank ? 1 : 0);
        EXPECT_TRUE(earned(7));
        for (int n = 10; n <= 15; ++n)
            EXPECT_EQ(earned(n), n == c.record) << "record " << n;
    }
}

TEST_F(BattleEnd, CardsComeOneByOneAndOnlyTheClearReachesTheStore) {
    openStages(0, 3);
    const std::string owned = bug(1), fresh = bug(2);
    {
        auto d = save();
        d->BugInf(owned)->FLG = true;
        d->BugInf(owned)->lvl = 3;
        d->BugInf(owned)->RARE = "1";
        d->BugInf(fresh)->RARE = "2";
        d->MySave();
    }
    battle(0, 1, 1, 40, 2, {owned, owned, fresh});
    frames(1, 0.05f); // the clear
    // Leaving for the map now would store whatever is cached: the cards' copy must not be it.
    EXPECT_EQ(save()->BugInf(owned)->lvl, 3);
    EXPECT_FALSE(save()->BugInf(fresh)->FLG);

    frames(41, 0.05f); // 2.1 s after the clear
    EXPECT_TRUE(cards().empty());
    ASSERT_TRUE(until([&] { return cards().size() == 3; }, 1.f));

    struct Shown {
        bool nw, lvUp;
        float bar;
        const char* stars;
    };
    const Shown shown[] = {{false, true, 0.f, "☆"}, {false, false, 50.f, "☆"}, {true, false, 0.f, "☆☆"}};
    const auto all = cards();
    const std::string imgs[] = {owned, owned, fresh};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("card " + std::to_string(k + 1));
        const engine::Node& card = all[k];
        EXPECT_EQ(card->findChild("new")->activeSelf(), shown[k].nw);
        EXPECT_EQ(card->findChild("LVUP")->activeSelf(), shown[k].lvUp);
        EXPECT_FLOAT_EQ(card->findChild("bar")->require<engine::RectTransform>().sizeDelta.x, shown[k].bar);
        EXPECT_FLOAT_EQ(card->findChild("bar")->require<engine::RectTransform>().sizeDelta.y, 7.f);
        EXPECT_EQ(card->findChild("rare")->require<engine::Text>().text, shown[k].stars);
        const auto& anim = card->requireScript<game::_Animation>();
        ASSERT_EQ(anim.sprites.size(), 2u);
        EXPECT_EQ(anim.sprites[0]->path, "cAmin/" + imgs[k] + "_001");
        EXPECT_EQ(anim.sprites[1]->path, "cAmin/" + imgs[k] + "_002");
        EXPECT_EQ(card->require<engine::Image>().sprite->path, "cAmin/" + imgs[k] + "_001");
    }
    // Three cards side by side, none on top of another.
    EXPECT_NE(all[0]->position().x, all[1]->position().x);
    EXPECT_NE(all[1]->position().x, all[2]->position().x);

    // The stored levels follow the clear's rule: owned and raised twice, new and owned at its level.
    auto d = game::dData::MyLoadNew();
    EXPECT_EQ(d->BugInf(owned)->lvl, 5);
    EXPECT_TRUE(d->BugInf(fresh)->FLG);
    EXPECT_EQ(d->BugInf(fresh)->lvl, 1);
}

TEST_F(BattleEnd, DoubledCoinsPayOncePerWatchedAdvertAndTheMapComesWhenItCloses) {
    openStages(0, 2);
    battle(0, 1, 1, 120, 2);
    ASSERT_TRUE(until([&] { return active({"LeftTop", "congratulate", "comgadmbtn"}); }));
    EXPECT_EQ(game::dData::MyLoadNew()->coin, 120);

    click("comgadmbtn");
    ASSERT_TRUE(eng->ads().fullScreenShowing());
    click("comgadmbtn"); // the advert is spent once shown: this press pays nothing
    // Paid and stored as soon as it is earned; the map waits for the advert to close.
    ASSERT_TRUE(until([&] { return game::dData::MyLoadNew()->coin == 240; }));
    frames(20, 0.05f);
    EXPECT_TRUE(eng->ads().fullScreenShowing());
    EXPECT_EQ(eng->scenes().activeSceneName(), "battle_end");

    eng->ads().closeFullScreen();
    ASSERT_TRUE(until([&] { return eng->scenes().activeSceneName() == "main"; }));
    auto d = game::dData::MyLoadNew();
    EXPECT_EQ(d->coin, 240);
    EXPECT_EQ(d->backcoin, 240);
}

TEST_F(BattleEnd, LeavingForTheMapBeforeTheClearPanelKeepsTheClear) {
    struct Case {
        const char* what;
        bool advert; // an interstitial is ready, and closed as soon as it shows
    };
    for (const Case c :
         {Case{"behind an interstitial closed at once", true}, Case{"with no advert ready", false}}) {
        SCOPED_TRACE(c.what);
        resetProcessState();
        prefs().setString("AdsFailLoad", c.advert ? "" : "interstitial");
        openStages(0, 1);
        {
            auto d = save();
            d->coin = 500;
            d->backcoin = 9000;
            d->battleCount = 3;
            d->MySave();
        }
        bMain& m = battle(0, 1, 1, 120, 2);
        // One enemy stands until the adverts have loaded; its defeat empties the field.
        m.enemys.push_back(eng->createNode("enemy"));
        frames(10, 0.05f);
        m.enemys.back()->destroy();
        m.enemys.clear();
        frames(2, 0.05f); // the clear, and 0.1 s
        ASSERT_FALSE(active({"LeftTop", "congratulate"}));

        m.GoMap();
        if (c.advert) {
            ASSERT_TRUE(eng->ads().fullScreenShowing());
            eng->ads().closeFullScreen();
        }
        ASSERT_TRUE(until([&] { return eng->scenes().activeSceneName() == "main"; }));
        frames(3, 0.05f);

        auto d = game::dData::MyLoadNew();
        EXPECT_EQ(d->coin, 620);
        EXPECT_EQ(d->backcoin, 9120);
        EXPECT_EQ(d->battleCount, 4);
        EXPECT_EQ(d->stageLst1.size(), 2u) << "the next stage is open";
        EXPECT_EQ(d->ClierList[0][0], 1);
        EXPECT_TRUE(earned(7));
    }
}

TEST_F(BattleEnd, LeavingForTheMapBeforeTheScorePanelPostsTheScore) {
    testsupport::LocalGameServer server;
    server.point(prefs());
    openStages(0, 1);
    bMain& m = battle(6, 1, 1, 0, 0);
    frames(10, 0.05f); // the adverts load
    m.tmPoint = 340;
    m.timeCounter = 0.01f;
    frames(3, 0.05f); // the end, and 0.1 s
    ASSERT_FALSE(active({"LeftTop", "tmAtackEnd"}));

    m.GoMap();
    ASSERT_TRUE(eng->ads().fullScreenShowing());
    eng->ads().closeFullScreen();
    ASSERT_TRUE(until([&] { return eng->scenes().activeSceneName() == "main"; }));
    eng->workers().waitIdle();
    frames(3, 0.02f);

    const auto week = server.store().top("rank", "27_1", 10);
    ASSERT_EQ(week.size(), 1u);
    EXPECT_EQ(week[0].score, 340);
    ASSERT_EQ(server.store().top("rank", "ALL", 10).size(), 1u);
    auto r = game::rRankData::MyLoad();
    EXPECT_EQ(r->ranPointWeek, 340);
    EXPECT_EQ(r->rankPoint, 340);
}

TEST_F(BattleEnd, DoubleCoinsWithoutAnAdvertPayNothing) {
    prefs().setString("AdsFailLoad", "rewarded");
    openStages(0, 2);
    battle(0, 1, 1, 120, 2);
    ASSERT_TRUE(until([&] { return active({"LeftTop", "congratulate", "comgadmbtn"}); }));
    click("comgadmbtn");
    frames(40);
    EXPECT_EQ(eng->scenes().activeSceneName(), "battle_end");
    EXPECT_EQ(game::dData::MyLoadNew()->coin, 120);
}

TEST_F(BattleEnd, TimeAttackAtScoreZeroShowsItsPanelAndPostsOnceChangingNoSave) {
    testsupport::LocalGameServer server;
    server.point(prefs());
    openStages(0, 1);
    const std::string before = prefs().getString("dData");

    bMain& m = battle(6, 1, 1, 0, 0);
    frames(1, 0.05f);
    m.timeCounter = 0.01f;
    frames(1, 0.05f);
    m.TimeAtackEnd(); // the game over of a time attack after the clock: nothing more
    EXPECT_EQ(timesPlayed("fue"), 1);
    EXPECT_FALSE(active({"LeftTop", "tmAtackEnd"}));

    ASSERT_TRUE(until([&] { return active({"LeftTop", "tmAtackEnd"}); }, 3.f));
    EXPECT_EQ(text("endScore"), "SCORE 0");
    eng->workers().waitIdle();
    frames(3, 0.02f);

    auto r = game::rRankData::MyLoad();
    EXPECT_EQ(r->WeekKey, "27_1");
    EXPECT_EQ(r->ranPointWeek, 0);
    const auto top = server.store().top("rank", "27_1", 10);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].userId, save()->USERID);
    EXPECT_EQ(top[0].score, 0);
    EXPECT_TRUE(server.store().top("rank", "ALL", 10).empty()) << "0 beats no all-time best";
    EXPECT_EQ(prefs().getString("dData"), before);
}

// The settings file of a real data folder that something else takes the place of during the battle.
class BattleEndOnDisk : public BattleEnd {
protected:
    engine::EngineConfig config() override {
        engine::EngineConfig c = BattleEnd::config();
        std::filesystem::create_directories(folder);
        c.prefsFile = folder / "prefs.json";
        return c;
    }
    void block() {
        std::filesystem::remove_all(folder);
        std::ofstream(folder) << "not a folder";
    }
    void unblock() {
        std::filesystem::remove(folder);
        std::filesystem::create_directories(folder);
    }
    testsupport::TempDir dir{"bugsling-battle-end"};
    std::filesystem::path folder = dir.path() / "data";
};

TEST_F(BattleEndOnDisk, AClearThatCannotReachTheDiskIsToldOnceAndWrittenLater) {
    openStages(0, 1);
    battle(0, 1, 1, 120, 2);
    frames(2, 0.05f);
    block();
    ASSERT_TRUE(until([&] { return active({"LeftTop", "congratulate", "comgadmbtn"}); }));
    frames(10, 0.05f);
    std::size_t told = 0;
    for (const auto& l : log.lines())
        if (l.text.find("settings could not be saved") != std::string::npos)
            ++told;
    EXPECT_EQ(told, 1u);
    // Meanwhile the game goes on with the rewards.
    EXPECT_EQ(game::dData::MyLoadNew()->coin, 120);

    unblock();
    frames(1, 0.05f);
    engine::PrefsStore onDisk(folder / "prefs.json");
    auto stored = game::DataMng::Load<game::dData>(onDisk);
    EXPECT_EQ(stored->coin, 120);
    EXPECT_EQ(stored->stageLst1.size(), 2u);
    EXPECT_TRUE(game::DataMng::Load<game::rRankData>(onDisk)->GetJisseki(7)->get);
}

} // namespace
