// The ranking post against a loopback port that refuses: every send fails and hands back "", which the
// answer handlers store like any ranking text, so the stored members show which posts were made.
#include "data/rRankData.h"
#include "scenes/rRankingControl.h"
#include "services/game_server_posts.h"

#include "scenes/scenes_fixture.h"


namespace {

using scenetest::MenuSceneTest;

class RankingPost : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        prefs().setString(game::posts::GameServerUrlKey, "https://127.0.0.1:1");
        loadScene("records_check");
        frames(1);
    }
    game::rRankingControl& control() { return scriptOn<game::rRankingControl>("objJisseki"); }
    void store(const std::string& weekKey, int week, int all) {
        auto r = game::rRankData::MyLoad();
        r->WeekKey = weekKey;
        r->ranPointWeek = week;
        r->rankPoint = all;
        r->RankingDataWeek = "kept week";
        r->RankingDataAll = "kept all";
        r->MySave();
    }
    // The sends fail at once on the refusing port; their hand-backs come in the next frames.
    void answerAll() {
        eng->workers().waitIdle();
        frames(3, 0.02f);
    }
};

TEST_F(RankingPost, PostsOnlyWhatTheStoredBestsAllowAndStoresEachAnswerWithItsScore) {
    // Noon on 1 January 2027 in en_US is week 1.
    struct Case {
        const char* storedKey;
        int week, all, score;
        bool posted;
        // After the answers:
        const char* key;
        int weekAfter, allAfter;
        const char* weekText;
        const char* allText;
    };
    const Case cases[] = {
        // A new week takes any score; the all-time best is not beaten.
        {"26_52", 9000, 5000, 100, true, "27_1", 100, 5000, "", "kept all"},
        // Same week, no better: only the all-time ranking.
        {"27_1", 9000, 8999, 9000, true, "27_1", 9000, 9000, "kept week", ""},
        // Nothing beaten.
        {"27_1", 9000, 9000, 9000, false, "27_1", 9000, 9000, "kept week", "kept all"},
        // Same week, better: both.
        {"27_1", 10, 10, 11, true, "27_1", 11, 11, "", ""},
        // A blank key counts as a new week, even for 0.
        {" ", 0, 0, 0, true, "27_1", 0, 0, "", "kept all"},
        {"", 50, 0, 0, true, "27_1", 0, 0, "", "kept all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored \"" << c.storedKey << "\" " << c.week << "/" << c.all
                                          << ", score " << c.score);
        store(c.storedKey, c.week, c.all);
        EXPECT_EQ(control().RankingCheck(c.score), c.posted);
        answerAll();
        auto r = game::rRankData::MyLoad();
        EXPECT_EQ(r->WeekKey, c.key);
        EXPECT_EQ(r->ranPointWeek, c.weekAfter);
        EXPECT_EQ(r->rankPoint, c.allAfter);
        EXPECT_EQ(r->RankingDataWeek, c.weekText);
        EXPECT_EQ(r->RankingDataAll, c.allText);
    }
}

TEST_F(RankingPost, AnswersArrivingAfterTheSceneChangedAreStillStored) {
    store("26_52", 9000, 10);
    ASSERT_TRUE(control().RankingCheck(500));
    loadScene("test_base_min");
    answerAll();
    auto r = game::rRankData::MyLoad();
    EXPECT_EQ(r->WeekKey, "27_1");
    EXPECT_EQ(r->ranPointWeek, 500);
    EXPECT_EQ(r->rankPoint, 500);
}

TEST_F(RankingPost, WeekKeyIsTheShortYearAndTheCulturesWeek) {
    engine::LocalDateTime t = noon();
    t.year = 2026;
    t.month = 12;
    t.day = 17;
    device().setFixedNow(t);
    const int week = device().weekOfYear(2026, 12, 17);
    EXPECT_EQ(game::rRankingControl::WeekKey(), "26_" + std::to_string(week));
    EXPECT_EQ(week, 51);
}

} // namespace
