#include "scenes/gMain.h"

#include "data/BugInfo.h"
#include "data/dData.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::gMain;
using Row = std::shared_ptr<game::BugInfo>;

Row bug(const std::string& img, const std::string& rare, bool owned = false, int lvl = 1) {
    auto b = std::make_shared<game::BugInfo>();
    b->IMG = img;
    b->RARE = rare;
    b->FLG = owned;
    b->lvl = lvl;
    return b;
}

TEST(GachaDraw, CostsByEggCount) {
    // The eleven-egg draw is a discount: 3000, not 11 x 300; the advert draw is free.
    EXPECT_EQ(gMain::DrawCost(0), 0);
    EXPECT_EQ(gMain::DrawCost(1), 300);
    EXPECT_EQ(gMain::DrawCost(11), 3000);
    EXPECT_EQ(gMain::EggCount(0), 1);
    EXPECT_EQ(gMain::EggCount(1), 1);
    EXPECT_EQ(gMain::EggCount(11), 11);
}

TEST(GachaDraw, PoolWeighsRowsByRarity) {
    struct Case {
        const char* rare;
        int entries;
    };
    const std::vector<Case> cases = {{"1", 0}, {"3", 0},  {"4", 36}, {"5", 25}, {"6", 16}, {"7", 9}, {"8", 4},
                                     {"9", 1}, {"10", 0}, {"11", 1}, {"12", 4}, {"", 0},   {"x", 0}};
    for (const Case& c : cases) {
        auto pool = gMain::BuildPool({bug("a", c.rare)});
        EXPECT_EQ(static_cast<int>(pool.size()), c.entries) << "RARE " << c.rare;
    }
    // One bug of each rarity 4 to 9: 91 entries, 36 of them the rarity-4 bug, in table order.
    std::vector<Row> master;
    for (const char* r : {"4", "5", "6", "7", "8", "9"})
        master.push_back(bug(std::string("r") + r, r));
    master.insert(master.begin(), nullptr);
    auto pool = gMain::BuildPool(master);
    ASSERT_EQ(pool.size(), 91u);
    std::map<std::string, int> count;
    for (const Row& b : pool)
        ++count[*b->IMG];
    EXPECT_EQ(count["r4"], 36);
    EXPECT_EQ(count["r9"], 1);
    EXPECT_EQ(*pool.front()->IMG, "r4");
    EXPECT_EQ(*pool.back()->IMG, "r9");
}

TEST(GachaDraw, StoredChangeCountsEveryCopy) {
    game::dData d;
    d.coin = 300;
    d.gachaCount = 0;
    d.Master = {bug("new", "5"), bug("own", "5", true, 3), bug("untouched", "5")};
    // The pool hands out the master's own rows; the stored copy is looked up again by IMG.
    std::vector<Row> drawn = {bug("new", "5"), bug("new", "5"), bug("own", "5"), bug("own", "5")};
    gMain::ApplyDraw(d, drawn, gMain::DrawCost(1));
    EXPECT_EQ(d.coin, 0);
    EXPECT_EQ(d.gachaCount, 1); // the records check of a first draw gets 1
    EXPECT_TRUE(d.BugInf("new")->FLG);
    EXPECT_EQ(d.BugInf("new")->lvl, 2);
    EXPECT_EQ(d.BugInf("own")->lvl, 5);
    EXPECT_FALSE(d.BugInf("untouched")->FLG);

    int mcnt = -1, mlvl = -1;
    d.OwnedStats(mcnt, mlvl);
    EXPECT_EQ(mcnt, 2);
    EXPECT_EQ(mlvl, 5);
    game::dData none;
    none.Master = {bug("a", "4")};
    none.OwnedStats(mcnt, mlvl);
    EXPECT_EQ(mcnt, 0);
    EXPECT_EQ(mlvl, 0);
}

TEST(GachaDraw, CardsFollowTheSnapshotCountdown) {
    // Not owned, drawn twice: "new", then "LVUP" on the now-owned snapshot row.
    auto fresh = bug("a", "5");
    auto c1 = gMain::NextCard(*fresh);
    EXPECT_TRUE(c1.isNew);
    EXPECT_FALSE(c1.lvUp);
    auto c2 = gMain::NextCard(*fresh);
    EXPECT_FALSE(c2.isNew);
    EXPECT_TRUE(c2.lvUp);
    EXPECT_EQ(fresh->lvl, 2);
    EXPECT_EQ(fresh->nxtLvl, 1);
    EXPECT_FLOAT_EQ(c2.bar, 0.f);

    // Owned at level 3 drawn twice: "LVUP" to level 4 (countdown 2), then no mark and half a bar.
    auto owned = bug("b", "5", true, 3);
    auto o1 = gMain::NextCard(*owned);
    EXPECT_TRUE(o1.lvUp);
    EXPECT_EQ(owned->lvl, 4);
    EXPECT_EQ(owned->bsNxtLvl, 2);
    auto o2 = gMain::NextCard(*owned);
    EXPECT_FALSE(o2.lvUp);
    EXPECT_FALSE(o2.isNew);
    EXPECT_FLOAT_EQ(o2.bar, 0.5f);
    EXPECT_EQ(owned->lvl, 4);

    // A stored countdown base of 0 must not make the bar NaN.
    auto odd = bug("c", "5", true, 1);
    odd->nxtLvl = 5;
    odd->bsNxtLvl = 0;
    auto o3 = gMain::NextCard(*odd);
    EXPECT_FLOAT_EQ(o3.bar, 1.f);
}

TEST(GachaDraw, AdvertDrawOpensOnceTheStampIsPast) {
    EXPECT_TRUE(gMain::AdmReady("", "20270101120000"));
    EXPECT_TRUE(gMain::AdmReady("garbage", "20270101120000"));
    EXPECT_TRUE(gMain::AdmReady("20270101115959", "20270101120000"));
    EXPECT_FALSE(gMain::AdmReady("20270101120000", "20270101120000"));
    EXPECT_FALSE(gMain::AdmReady("20270101130000", "20270101120000")); // an hour ahead after a free draw
}

} // namespace
