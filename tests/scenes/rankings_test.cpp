// The ranking post against the local game server, whose answers hold the rows posted, and against a
// loopback port that refuses, where every send fails and hands back "".
#include "data/rRankData.h"
#include "records/rRankingControl.h"
#include "scenes/weekRankPanel.h"
#include "services/game_server_posts.h"
#include "support/local_game_server.h"

#include "scenes/scenes_fixture.h"

namespace {

using scenetest::MenuSceneTest;

class RankingPost : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        // Set before the scene loads. A test that wants answers replaces this address with that of
        // its own local server.
        prefs().setString(game::posts::GameServerUrlKey, "https://127.0.0.1:1");
        loadScene("records_check");
        frames(1);
    }
    game::rRankingControl& control() { return scriptOn<game::rRankingControl>("objJisseki"); }
    // Writes the whole state a post depends on. The two "kept" texts are markers: if one is still
    // there after a post, no answer was stored for that ranking.
    void store(const std::string& weekKey, int week, int all) {
        auto r = game::rRankData::MyLoad();
        r->WeekKey = weekKey;
        r->ranPointWeek = week;
        r->rankPoint = all;
        r->RankingDataWeek = "kept week";
        r->RankingDataAll = "kept all";
        r->MySave();
    }
    // The sends run on workers; their hand-backs come in the next frames.
    void answerAll() {
        eng->workers().waitIdle();
        frames(3, 0.02f);
    }
    // Where the player's row of a ranking answer ("rank,app id,user id,score,name") is, or npos.
    std::size_t ownRow(const std::string& answer) { return answer.find("," + save()->USERID + ","); }
};

TEST_F(RankingPost, PostsOnlyWhatTheStoredBestsAllowAndStoresEachAnswerWithItsScore) {
    testsupport::LocalGameServer server;
    server.point(prefs());
    // Noon on 1 January 2027 in en_US is week 1.
    struct Case {
        const char* storedKey;
        int week, all, score;
        bool weekPosted, allPosted;
        // After the answers:
        const char* key;
        int weekAfter, allAfter;
    };
    const Case cases[] = {
        // A new week takes any score; the all-time best is not beaten.
        {"26_52", 9000, 5000, 100, true, false, "27_1", 100, 5000},
        // Same week, no better: only the all-time ranking.
        {"27_1", 9000, 8999, 9000, false, true, "27_1", 9000, 9000},
        // Nothing beaten.
        {"27_1", 9000, 9000, 9000, false, false, "27_1", 9000, 9000},
        // Same week, better: both.
        {"27_1", 10, 10, 11, true, true, "27_1", 11, 11},
        // A blank key counts as a new week, even for 0.
        {" ", 0, 0, 0, true, false, "27_1", 0, 0},
        {"", 50, 0, 0, true, false, "27_1", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored \"" << c.storedKey << "\" " << c.week << "/" << c.all
                                          << ", score " << c.score);
        // Each case stores its own starting values, because the answers of the case before have
        // changed them.
        store(c.storedKey, c.week, c.all);
        // The result tells whether at least one post was sent. With week 9000, all-time 8999 and
        // score 9000, the week is merely equalled and stays unposted, while the all-time best is
        // beaten, so the result is true.
        EXPECT_EQ(control().RankingCheck(c.score), c.weekPosted || c.allPosted);
        answerAll();
        auto r = game::rRankData::MyLoad();
        EXPECT_EQ(r->WeekKey, c.key);
        // In the first case 9000 falls to 100: the best belongs to its week, and a new week
        // replaces it even with a lower score.
        EXPECT_EQ(r->ranPointWeek, c.weekAfter);
        EXPECT_EQ(r->rankPoint, c.allAfter);
        // The player's id is searched with its commas, so a longer id that begins the same does
        // not count as a match.
        if (c.weekPosted)
            EXPECT_NE(ownRow(r->RankingDataWeek), std::string::npos) << r->RankingDataWeek;
        else
            EXPECT_EQ(r->RankingDataWeek, "kept week");
        if (c.allPosted)
            EXPECT_NE(ownRow(r->RankingDataAll), std::string::npos) << r->RankingDataAll;
        else
            EXPECT_EQ(r->RankingDataAll, "kept all");
    }
}

TEST_F(RankingPost, AFailedPostKeepsTheStoredRankingAndBest) {
    // The refusing port of the fixture: both posts are made, and both hand back "".
    store("26_52", 9000, 10);
    // True although both posts will fail: it reports that they were sent, before any answer is
    // known.
    ASSERT_TRUE(control().RankingCheck(500));
    answerAll();
    auto r = game::rRankData::MyLoad();
    // Key and best change together with a stored answer. Had they been written on sending, the key
    // would be "27_1" and the bests 500 by now.
    EXPECT_EQ(r->WeekKey, "26_52");
    EXPECT_EQ(r->ranPointWeek, 9000);
    EXPECT_EQ(r->rankPoint, 10);
    EXPECT_EQ(r->RankingDataWeek, "kept week");
    EXPECT_EQ(r->RankingDataAll, "kept all");
    // Nothing counts as posted, so the next run posts the score again.
    EXPECT_TRUE(control().RankingCheck(500));
}

TEST_F(RankingPost, AnswersArrivingAfterTheSceneChangedAreStillStored) {
    testsupport::LocalGameServer server;
    server.point(prefs());
    store("26_52", 9000, 10);
    ASSERT_TRUE(control().RankingCheck(500));
    // The scene with the control is replaced while the posts may still be under way, so storing
    // the answers must not depend on that control being alive.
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
    // WeekKey reads the device clock, so the date has to be set first.
    device().setFixedNow(t);
    const int week = device().weekOfYear(2026, 12, 17);
    EXPECT_EQ(game::rRankingControl::WeekKey(), "26_" + std::to_string(week));
    // 1 January 2026 is a Thursday, so with weeks starting on Sunday week 1 has three days. 17
    // December is day 351; the 348 days after week 1 reach into the 50th further week, which makes
    // it week 51.
    EXPECT_EQ(week, 51);
}

} // namespace

namespace {

class RankingScreen : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        // With an address that refuses, the scene has nothing to show but the texts stored by the
        // test.
        prefs().setString(game::posts::GameServerUrlKey, "https://127.0.0.1:1");
    }
    // Replaces the two ranking texts and leaves the key, the bests and the records as they are.
    void storeTexts(const std::string& all, const std::string& week) {
        auto r = game::rRankData::MyLoad();
        r->RankingDataAll = all;
        r->RankingDataWeek = week;
        r->MySave();
    }
    void open() {
        loadScene("ranking");
        frames(2);
    }
    // The result includes the fillers at the end of a list, so expected sizes are the records plus
    // two. Rows already queued for destruction are left out.
    std::vector<engine::Node> rows(std::string_view list) {
        std::vector<engine::Node> out;
        for (const engine::Node& c : findAny(list)->children())
            if (!c->destroyQueued())
                out.push_back(c);
        return out;
    }
    // Goes down one child per name: {"Image", "rank"} is the number inside the row's crown image.
    static std::string childText(const engine::Node& n, std::initializer_list<std::string_view> path) {
        engine::Node cur = n;
        for (auto p : path)
            cur = cur->findChild(p);
        return cur->require<engine::Text>().text;
    }
    static engine::Color imageColor(const engine::Node& n) { return n->require<engine::Image>().color; }
};

TEST_F(RankingScreen, RowsSkipBlankRecordsAndMarkThePlayersOwn) {
    const std::string me = save()->USERID;
    // "@@@" separates the records and commas the fields; the third field is the user id, the
    // fourth the score, the fifth the name. The text begins with an empty record and has a blank
    // one in the middle. Neither takes up a rank, so Ann is 1 and Bob is 2.
    storeTexts("@@@x,y,u1,12345,Ann@@@ @@@x,y," + me + ",99,Bob", "");
    open();
    auto list = rows("RankContent");
    ASSERT_EQ(list.size(), 4u); // two rows, two fillers

    EXPECT_EQ(childText(list[0], {"Image", "rank"}), "1");
    // The crown is drawn for the first rank alone. On the second row its image is fully
    // transparent, while the number inside it stays.
    EXPECT_FLOAT_EQ(imageColor(list[0]->findChild("Image")).a, 1.f);
    EXPECT_EQ(childText(list[0], {"score"}), "12,345");
    EXPECT_EQ(childText(list[0], {"name"}), "Ann");
    EXPECT_FALSE(list[0]->findChild("medal")->activeSelf());

    EXPECT_EQ(childText(list[1], {"Image", "rank"}), "2");
    EXPECT_FLOAT_EQ(imageColor(list[1]->findChild("Image")).a, 0.f);
    EXPECT_EQ(childText(list[1], {"score"}), "99");
    EXPECT_EQ(childText(list[1], {"name"}), "Bob");
    // The medal and the red score mark the row whose id equals the one in the save.
    EXPECT_TRUE(list[1]->findChild("medal")->activeSelf());
    const engine::Color red = list[1]->findChild("score")->require<engine::Text>().color;
    EXPECT_FLOAT_EQ(red.r, 1.f);
    EXPECT_FLOAT_EQ(red.g, 0.f);
    EXPECT_FLOAT_EQ(red.b, 0.f);

    // The fillers keep their place in the list but are drawn transparent.
    for (std::size_t k : {2u, 3u})
        EXPECT_FLOAT_EQ(imageColor(list[k]).a, 0.f) << "filler " << k;
}

TEST_F(RankingScreen, EmptyAndShortAnswersDrawWithoutFailing) {
    // "a,b" ends before the score and still gives a row, with 0 and no name. "a,b,c,77" has a
    // score but no name.
    storeTexts("", "a,b@@@a,b,c,77");
    open();
    EXPECT_EQ(rows("RankContent").size(), 2u); // fillers only
    auto week = rows("RankContentWeek");
    ASSERT_EQ(week.size(), 4u);
    EXPECT_EQ(childText(week[0], {"score"}), "0");
    EXPECT_EQ(childText(week[0], {"name"}), "");
    EXPECT_EQ(childText(week[1], {"score"}), "77");
    EXPECT_EQ(childText(week[1], {"name"}), "");
}

TEST_F(RankingScreen, AStoredNulDoesNotCutTheRowsAfterIt) {
    using namespace std::string_literals;
    // The s suffix keeps the full length of the literal. Built from a plain character pointer, the
    // string would end at the NUL and lose Bob before the scene is even loaded.
    storeTexts("x,y,u1,500,A\0n@@@x,y,u2,400,Bob"s, "");
    open();
    auto list = rows("RankContent");
    ASSERT_EQ(list.size(), 4u); // two rows, two fillers
    EXPECT_EQ(childText(list[1], {"score"}), "400");
    EXPECT_EQ(childText(list[1], {"name"}), "Bob");
}

TEST_F(RankingScreen, ScoresShowExactlyAndOutOfRangeOnesAsTheNearestInt) {
    // The first value is 2^24 + 1, which a float would turn into 16,777,216. 2147483648 is one
    // above the largest int and shows as that largest value, a fraction is cut off, and text that
    // is no number counts as 0.
    const std::pair<const char*, const char*> cases[] = {
        {"16777217", "16,777,217"}, // one past what a float holds exactly
        {"2147483647", "2,147,483,647"},
        {"2147483648", "2,147,483,647"},
        {"99999999999999999999999", "2,147,483,647"}, // beyond 64 bits too
        {"1e10", "2,147,483,647"},
        {"-1e10", "-2,147,483,648"},
        {"12.9", "12"},
        {"abc", "0"},
    };
    std::string text;
    for (const auto& [field, shown] : cases)
        text += std::string("x,y,u,") + field + ",n@@@";
    storeTexts(text, "");
    open();
    auto list = rows("RankContent");
    // The text ends with "@@@", and the empty piece after it adds no row: one row per case and two
    // fillers.
    ASSERT_EQ(list.size(), std::size(cases) + 2);
    for (std::size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(childText(list[k], {"score"}), cases[k].second) << cases[k].first;
}

// The server writes its scores with a decimal point; the device culture only groups the digits shown.
TEST_F(RankingScreen, ScoresReadTheSameInEveryLanguageAndShowInItsGrouping) {
    const std::pair<const char*, const char*> cases[] = {
        {"en", "1,234"},
        {"de", "1.234"},
        {"fr", "1\u202F234"},
    };
    for (const auto& [lang, shown] : cases) {
        SCOPED_TRACE(lang);
        device().setLanguage(lang);
        // Read by German rules, the point would group digits and 1234.9 would become 12349. All
        // three languages must give 1234, the fraction cut off, and differ only in the separator
        // shown.
        storeTexts("x,y,u,1234.9,n", "");
        open();
        auto list = rows("RankContent");
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(childText(list[0], {"score"}), shown);
    }
}

TEST_F(RankingScreen, RecordsListShowsEarnedOnesWithTheCulturesDateAndCountsThem) {
    device().setCulture("de_DE");
    auto r = game::rRankData::MyLoad();
    auto first = r->GetJisseki(7);
    first->get = true;
    first->dt = game::DateTime::FromLocal(noon());
    r->GetJisseki(20)->get = true;
    r->GetJisseki(20)->dt = game::DateTime::FromLocal(noon());
    // Total and position are taken from the list itself, so the test holds when records are added
    // or reordered.
    const std::size_t total = r->jisList.size();
    const int seventh = [&] {
        for (std::size_t k = 0; k < r->jisList.size(); ++k)
            if (r->jisList[k]->numb == 7)
                return static_cast<int>(k);
        return -1;
    }();
    r->MySave();
    open();

    auto list = rows("JissekiContent");
    ASSERT_EQ(list.size(), total + 2);
    EXPECT_EQ(text("jisCounter"), "2/" + std::to_string(total));
    const auto& got = list[static_cast<std::size_t>(seventh)];
    EXPECT_EQ(childText(got, {"title"}), "First Victory");
    // The year comes first, and the parts are joined by the dots that de_DE uses in dates.
    EXPECT_EQ(childText(got, {"date"}), "2027.01.01 12:00:00");
    EXPECT_FLOAT_EQ(imageColor(got).b, 1.f);
    // A row to compare with the earned one: the first, or the second if the first is the earned
    // one.
    const auto& notYet =
        list[0]->findChild("title")->require<engine::Text>().text == "First Victory" ? list[1] : list[0];
    EXPECT_EQ(childText(notYet, {"date"}), "");
    // 0xC6 is 198, so the tint of an unearned record is about 0.776.
    EXPECT_NEAR(imageColor(notYet).r, 0xC6 / 255.f, 1e-3);
    EXPECT_FLOAT_EQ(imageColor(list[total]).a, 0.f);
}

// World x-extent of a UI node.
std::pair<float, float> spanX(const engine::Node& n) {
    glm::vec3 c[4];
    // Corners 0 and 2 are opposite each other, bottom left and top right, so the two together give
    // the full extent.
    n->require<engine::RectTransform>().worldCorners(c);
    return {c[0].x, c[2].x};
}

// World y-extent of a UI node: bottom, top.
std::pair<float, float> spanY(const engine::Node& n) {
    glm::vec3 c[4];
    n->require<engine::RectTransform>().worldCorners(c);
    return {c[0].y, c[2].y};
}

TEST_F(RankingScreen, EveryRowLaysItsPartsOutSideBySideAndRowsStack) {
    std::string text;
    for (int k = 0; k < 6; ++k)
        text += "@@@x,y,u" + std::to_string(k) + "," + std::to_string(9000 - k) + ",Name" + std::to_string(k);
    storeTexts(text, text);
    auto r = game::rRankData::MyLoad();
    // One record is earned so that at least one title has a date beside it in the last check.
    r->GetJisseki(7)->get = true;
    r->GetJisseki(7)->dt = game::DateTime::FromLocal(noon());
    r->MySave();
    open();
    for (const char* listName : {"RankContent", "RankContentWeek"}) {
        auto list = rows(listName);
        ASSERT_EQ(list.size(), 8u);
        // The list has eight entries, but the last two are fillers without content to lay out.
        for (std::size_t k = 0; k < 6; ++k) {
            SCOPED_TRACE(::testing::Message() << listName << " row " << k + 1);
            const auto row = spanX(list[k]);
            const auto crown = spanX(list[k]->findChild("Image"));
            const auto name = spanX(list[k]->findChild("name"));
            const auto score = spanX(list[k]->findChild("score"));
            const auto medal = spanX(list[k]->findChild("medal"));
            EXPECT_LE(row.first, crown.first);
            // The right edge of one part may touch the left edge of the next but not pass it. The
            // order is crown, name, score, medal, all within the row.
            EXPECT_LE(crown.second, name.first);
            EXPECT_LE(name.second, score.first);
            EXPECT_LE(score.second, medal.first);
            EXPECT_LE(medal.second, row.second);
            if (k > 0) {
                EXPECT_LE(list[k]->position().y, list[k - 1]->position().y - 0.5f) << "below the row above";
                // Without the crown the number shares the name's middle line.
                const auto number = spanY(list[k]->findChild("Image")->findChild("rank"));
                const auto nameY = spanY(list[k]->findChild("name"));
                // Bottom plus top is twice the middle, so comparing the sums compares the middles
                // without halving.
                EXPECT_NEAR(number.first + number.second, nameY.first + nameY.second, 0.01f);
            }
        }
    }
    // A record's title and its date share a line without meeting.
    for (const engine::Node& label : rows("JissekiContent")) {
        if (label->findChild("date")->require<engine::Text>().text.empty())
            continue;
        EXPECT_LE(spanX(label->findChild("title")).second, spanX(label->findChild("date")).first);
    }
}

TEST_F(RankingScreen, HeadingsListsAndTheMapButtonStackWithoutMeeting) {
    open();
    // The scene opens on the records, so the ranking column has to be shown before it can be
    // measured.
    click("RankingTab");
    // Top to bottom: a heading over the rows of the list under it hides their text.
    const char* column[] = {"_ALLRANK", "ScrollViewAll", "_WEEKRANK", "ScrollViewWeek", "MapBtn"};
    for (std::size_t k = 1; k < std::size(column); ++k) {
        SCOPED_TRACE(::testing::Message() << column[k - 1] << " over " << column[k]);
        // Heights grow upwards: the top of the lower part must not exceed the bottom of the part
        // above it.
        EXPECT_LE(spanY(find(column[k])).second, spanY(find(column[k - 1])).first);
    }
}

TEST_F(RankingScreen, TabsShowRecordsFirstAndSwitch) {
    open();
    EXPECT_TRUE(findAny("ScrollView")->activeSelf());
    EXPECT_FALSE(findAny("RankArea")->activeSelf());
    click("RankingTab");
    EXPECT_FALSE(findAny("ScrollView")->activeSelf());
    EXPECT_TRUE(findAny("RankArea")->activeSelf());
    click("RecordsTab");
    EXPECT_TRUE(findAny("ScrollView")->activeSelf());
}

class WeeklyPanel : public RankingScreen {
protected:
    // The key decides whether this week counts as posted: "26_52" is an older week, "27_1" the
    // current one at the fixture's clock.
    void storeWeek(const std::string& key, int best, const std::string& text) {
        auto r = game::rRankData::MyLoad();
        r->WeekKey = key;
        r->ranPointWeek = best;
        r->RankingDataWeek = text;
        r->MySave();
    }
    void openPanel(bool everyDay) {
        loadScene("rankings_week");
        engine::Node panel = findAny("weekRankPanel");
        // Set between loading and the first frame, so that the script finds the flag when it
        // starts.
        panel->requireScript<game::weekRankPanel>().EveryDayOpenFlg = everyDay;
        // The place is recorded before the first frame, since the script may move the panel in it.
        // It must differ from zero, or a panel brought onto the screen could not be told from one
        // left alone.
        offScreen = panel->localPosition();
        ASSERT_NE(offScreen, glm::vec3(0.f));
        frames(1);
    }
    void answerAll() {
        eng->workers().waitIdle();
        frames(3, 0.02f);
    }
    glm::vec3 offScreen{0.f};
};

TEST_F(WeeklyPanel, PopUpFetchesOncePerDayUntilTheWeeksFirstPost) {
    storeWeek("26_52", 700, "old");
    openPanel(false);
    answerAll();
    auto r = game::rRankData::MyLoad();
    // Unlike a failed post, which keeps the old text, a failed fetch overwrites "old". That makes
    // the empty text a sign that a fetch took place.
    EXPECT_EQ(r->RankingDataWeek, ""); // the failed fetch is stored as an empty ranking
    EXPECT_EQ(r->WeekKey, "26_52");
    // Key and best stay, because a fetch brings in the ranking without posting a score.
    EXPECT_EQ(r->ranPointWeek, 700);
    engine::Node panel = findAny("weekRankPanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->position(), glm::vec3(0.f)); // brought onto the screen
    // This key remembers the day of the showing. It stays in the preferences when the scene is
    // loaded again and makes the second pop-up remove itself.
    EXPECT_TRUE(prefs().hasKey("weekRankPanel_dt"));

    // Same day again: the pop-up removes itself.
    openPanel(false);
    frames(1);
    EXPECT_FALSE(findAny("weekRankPanel"));
}

TEST_F(WeeklyPanel, PopUpStaysPutWhenThisWeekIsAlreadyPosted) {
    storeWeek("27_1", 700, "a,b,u1,5,Ann");
    openPanel(false);
    answerAll();
    engine::Node panel = findAny("weekRankPanel");
    ASSERT_TRUE(panel);
    // With this week's key already stored, the pop-up stays at its place off the screen and draws
    // no rows.
    EXPECT_EQ(panel->localPosition(), offScreen);
    EXPECT_TRUE(rows("RankContent").empty());
    // The text is unchanged, so nothing was fetched: against the refusing address a fetch would
    // have emptied it.
    EXPECT_EQ(game::rRankData::MyLoad()->RankingDataWeek, "a,b,u1,5,Ann");
}

TEST_F(WeeklyPanel, AlwaysOnPanelFetchesEveryTimeWithoutTheDayGate) {
    storeWeek("27_1", 700, "a,b,u1,5,Ann");
    openPanel(true);
    answerAll();
    EXPECT_FALSE(prefs().hasKey("weekRankPanel_dt"));
    // The same stored week held the pop-up back above. Here the emptied text shows that the panel
    // asked anyway, with no day recorded and without moving.
    EXPECT_EQ(game::rRankData::MyLoad()->RankingDataWeek, "");
    EXPECT_EQ(findAny("weekRankPanel")->localPosition(), offScreen);
}

} // namespace
