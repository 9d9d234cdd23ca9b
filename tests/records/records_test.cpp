/*
 * Runs rRankingControl in a small scene and looks at what each call leaves behind: the earned
 * flags and times in rRankData, the cached copy in _LoadGObj, and the banners under "Canvas".
 * CheckJisseki compares a set of counters with thresholds and may earn several records at once,
 * while JissekiOpen earns one by its number. Earning writes the store and drops the cached object,
 * so the tests fetch the records anew or compare the cache pointer to tell whether a store
 * happened.
 */
#include "data/rRankData.h"
#include "records/jJissekiAlert.h"
#include "records/rRankingControl.h"

#include "scenes/scenes_fixture.h"

#include <vector>

namespace {

using scenetest::MenuSceneTest;

class Records : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        loadScene("records_check");
        // One frame lets the scene start before a test calls its scripts.
        frames(1);
    }
    game::rRankingControl& control() { return scriptOn<game::rRankingControl>("objJisseki"); }
    std::shared_ptr<game::rRankData> records() { return game::rRankData::MyLoad(); }
    // Banners still up, oldest first (the canvas's children in drawing order).
    std::vector<engine::Node> banners() {
        // A banner whose time is up can still be among the children while its destruction is
        // queued, so those are left out.
        std::vector<engine::Node> out;
        for (const engine::Node& c : find("Canvas")->children())
            if (!c->destroyQueued() && c->script<game::jJissekiAlert>())
                out.push_back(c);
        return out;
    }
    static std::string bannerText(const engine::Node& b) {
        return b->findChild("Conts")->findChild("jisComment")->require<engine::Text>().text;
    }
    // The numbers come in the order of the table, not in the order in which they were earned.
    std::vector<int> earned() {
        std::vector<int> out;
        for (const auto& j : records()->jisList)
            if (j->get)
                out.push_back(j->numb);
        return out;
    }
    // Earns records without the check, as an earlier session would have left them.
    void preEarn(std::initializer_list<int> numbs) {
        auto r = records();
        // The result is dereferenced unchecked, so the numbers must exist in the table. Only the
        // flag is set; the time keeps its former value.
        for (int n : numbs)
            r->GetJisseki(n)->get = true;
        r->MySave();
    }
};

TEST_F(Records, FirstClearEarnsFirstVictoryWithOneStoreAndOneBannerForThreeSeconds) {
    // 120 coins miss the first coin threshold, one battle reaches record 7, and 3 stages on map 0
    // are too few for a map record.
    control().CheckJisseki(120, 1, 0, 1, 1, 0, 3);
    EXPECT_EQ(earned(), std::vector<int>{7});
    auto first = records()->GetJisseki(7);
    EXPECT_EQ(first->dt, game::DateTime::FromLocal(noon()));

    auto shown = banners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(bannerText(shown[0]), "First Victory");
    frames(5, 0.5f); // 2.5 s
    EXPECT_EQ(banners().size(), 1u);
    // Eight frames of half a second make 4 s, past the three seconds a banner stays.
    frames(3, 0.5f);
    EXPECT_TRUE(banners().empty());
}

TEST_F(Records, BannerHangsFromTheTopEdgeCentredOnTheCanvas) {
    control().JissekiOpen(1);
    frames(1);
    auto shown = banners();
    ASSERT_EQ(shown.size(), 1u);
    // Viewport (1, 1) is the top right corner of the view; only its height is used, since x is
    // compared with the canvas.
    const glm::vec3 top =
        find("Main Camera")->require<engine::Camera>().viewportToWorld(glm::vec3(1.f, 1.f, 1.f));
    EXPECT_FLOAT_EQ(shown[0]->position().x, find("Canvas")->position().x);
    EXPECT_FLOAT_EQ(shown[0]->position().y, top.y);
    EXPECT_FLOAT_EQ(shown[0]->position().z, 0.f);
}

TEST_F(Records, ThresholdsCrossedTogetherEarnInCheckOrderEachWithItsBanner) {
    // 100000 coins pass the thresholds of records 1 and 2 in one call, and the single battle adds
    // 7.
    control().CheckJisseki(100000, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(earned(), (std::vector<int>{1, 2, 7}));
    auto shown = banners();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(bannerText(shown[0]), "Coin Collector");
    EXPECT_EQ(bannerText(shown[1]), "Coin Master");
    EXPECT_EQ(bannerText(shown[2]), "First Victory"); // created last: drawn on top
    frames(8, 0.5f);
    EXPECT_TRUE(banners().empty());
}

TEST_F(Records, EachGroupStopsAtItsFirstMissedThreshold) {
    struct Case {
        // In the order of CheckJisseki's parameters, so that a row reads like a call.
        int coin, battle, gcnt, mcnt, mlvl, stgcate, stgcnt;
        std::vector<int> want;
    };
    // Counters earn at or above a threshold: 9999 coins give nothing, 1000000 give 1, 2 and 3. The
    // stage count must match exactly: 15 on map 0 gives record 10 and on map 5 record 15, but 14
    // or 16 on map 2 give none.
    const Case cases[] = {
        {9999, 0, 0, 0, 0, 0, 0, {}},      {1000000, 0, 0, 0, 0, 0, 0, {1, 2, 3}},
        {0, 0, 10, 0, 0, 0, 0, {4, 5}},    {0, 100, 0, 0, 0, 0, 0, {7, 8, 9}},
        {0, 49, 0, 0, 0, 0, 0, {7}},       {0, 0, 0, 307, 0, 0, 0, {16, 17, 18, 19}},
        {0, 0, 0, 199, 0, 0, 0, {16, 17}}, {0, 0, 0, 0, 50, 0, 0, {20, 21, 22}},
        {0, 0, 0, 0, 9, 0, 0, {}},         {0, 0, 0, 0, 0, 0, 15, {10}},
        {0, 0, 0, 0, 0, 5, 15, {15}},      {0, 0, 0, 0, 0, 6, 15, {}}, // time attack has no map record
        {0, 0, 0, 0, 0, -1, 15, {}},       {0, 0, 0, 0, 0, 2, 14, {}},
        {0, 0, 0, 0, 0, 2, 16, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "coin " << c.coin << " battle " << c.battle << " gcnt " << c.gcnt << " mcnt "
                     << c.mcnt << " mlvl " << c.mlvl << " map " << c.stgcate << " stages " << c.stgcnt);
        // Both the stored key and the cached object must go. With either left, the next load would
        // bring back the records of the case before.
        prefs().deleteKey("rRankData");
        game::rRankData::_LoadGObj.reset();
        control().CheckJisseki(c.coin, c.battle, c.gcnt, c.mcnt, c.mlvl, c.stgcate, c.stgcnt);
        EXPECT_EQ(earned(), c.want);
    }
}

TEST_F(Records, OnlyAlreadyEarnedRecordsMeansNoStoreAndNoBanner) {
    preEarn({1, 7});
    // Holding this pointer keeps the object alive, so a reloaded one cannot land at the same
    // address and pass for it.
    auto cached = records();
    const auto stamped = cached->GetJisseki(7)->dt;
    // 10000 coins and 3 battles reach just records 1 and 7, both earned already.
    control().CheckJisseki(10000, 3, 0, 0, 0, 0, 0);
    // A store would have dropped the cached object.
    EXPECT_EQ(game::rRankData::_LoadGObj, cached);
    EXPECT_TRUE(banners().empty());
    EXPECT_EQ(records()->GetJisseki(7)->dt, stamped);
}

TEST_F(Records, NumbersTheTableLacksEarnNothing) {
    auto cached = records();
    // 0 and 23 lie just outside the table, whose records run from 1 to 22.
    for (int n : {0, 23, -1, 1000}) {
        control().JissekiOpen(n);
        EXPECT_EQ(game::rRankData::_LoadGObj, cached) << n;
    }
    EXPECT_TRUE(banners().empty());
    EXPECT_TRUE(earned().empty());
}

TEST_F(Records, AllBugsOpenEarnsTheMeadowRecordOnce) {
    control().CharAllOpen();
    // No frame runs between the calls, so a second banner would still be up and counted below.
    control().CharAllOpen();
    EXPECT_EQ(earned(), std::vector<int>{11});
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_EQ(bannerText(banners()[0]), "Meadow Area Cleared");
}

TEST_F(Records, EarnedRecordSurvivesALoadFromTheStore) {
    control().JissekiOpen(4);
    // Without this, records() would hand back an object from memory and prove nothing about the
    // store.
    game::rRankData::_LoadGObj.reset();
    auto again = records();
    EXPECT_TRUE(again->GetJisseki(4)->get);
    EXPECT_EQ(again->GetJisseki(4)->dt, game::DateTime::FromLocal(noon()));
}

} // namespace
