/*
 * Tests the map scene from the stored save to the start of a battle: open stages, tabs, the start
 * panel with its ranks and cards, the week's ranking and the values handed to the battle. Most
 * tests fill a save, store it with MySave and then load the scene, so that the scene builds itself
 * from that data. Later steps drive mMain directly or click its buttons, and the results are read
 * from the nodes, the statics of bMain and the save loaded afresh. Those statics outlive a scene,
 * so tests that load the map a second time call resetProcessState first.
 */
#include "battle/bMain.h"
#include "behaviours/_BGM.h"
#include "records/rRankingControl.h"
#include "scenes/jMain.h"
#include "scenes/mMain.h"
#include "scenes/mStatusBar.h"
#include "scenes/scenes_fixture.h"
#include "support/local_game_server.h"

#include <array>

namespace {

using scenetest::MenuSceneTest;

// The index is the category passed to StageSelect and StartPanelOpen: 0 to 2 are the first three
// names, 3 to 5 the "Seig" ones. Category 6, the time attack, has its own view and is not in this
// table.
const std::array<const char*, 6> kViews = {"MapScroll",      "MapScroll2",     "MapScroll3",
                                           "MapScrollSeig1", "MapScrollSeig2", "MapScrollSeig3"};

class MapScene : public MenuSceneTest {
protected:
    void open() {
        loadScene("main");
        frames(2);
    }
    game::mMain& map() { return scriptOn<game::mMain>("mMain"); }
    // Buttons of a map start the first time its view is shown.
    void showMap(int category) {
        map().StageSelect(category);
        frames(1);
    }

    // A save that has been through the first run, with `open` stages on every map.
    std::shared_ptr<game::dData> seeded(int open = 1) {
        // The save is changed in memory and not stored here, so a test can adjust it before
        // calling MySave.
        auto d = save();
        for (auto* lst :
             {&d->stageLst1, &d->stageLst2, &d->stageLst3, &d->stageLst4, &d->stageLst5, &d->stageLst6}) {
            lst->clear();
            for (int k = 0; k < open; ++k) {
                auto s = std::make_shared<game::StageInf>();
                // Status 2 is open and already announced; a stage with status 1 would set off the
                // celebration on the first view of its map.
                s->status = 2;
                lst->push_back(s);
            }
        }
        // Fifteen stages by six ranks, all uncleared. The row is the stage number minus one, and
        // there is no index for the map.
        d->ClierList.assign(15, std::vector<int>(6, 0));
        return d;
    }

    // The stage index counts from 1 and the category from 0. Category 0 gives
    // "MapScroll/Contents/stage1", category 3 gives "MapScrollSeig1/Contents4/stage1".
    engine::Node stage(int category, int index) {
        const std::string contents = category == 0 ? "Contents" : "Contents" + std::to_string(category + 1);
        return findAny("LeftTop")->findPath(std::string(kViews[static_cast<std::size_t>(category)]) + "/" +
                                            contents + "/stage" + std::to_string(index));
    }
    engine::Node panel() { return findAny("StartPanel"); }
    engine::Node rankButton(int n) {
        return panel()->findPath("StRankArea/StageRankBtn" + std::to_string(n));
    }
    engine::Node card(int k) { return panel()->findChild("cBton" + std::to_string(k)); }
    static bool interactable(const engine::Node& n) { return n->require<engine::Button>().interactable; }
    // Red marks the rank button that is currently chosen.
    static bool isRed(const engine::Node& n) {
        const engine::Color c = n->require<engine::Image>().color;
        return c.r == 1.f && c.g == 0.f && c.b == 0.f;
    }

    // Puts the first master rows of these rarities into the sortie slots, and nothing else.
    void slotRarities(const std::shared_ptr<game::dData>& d, std::initializer_list<const char*> rares) {
        // Slots left over in the save would put extra cards on the panel, so they are all emptied
        // first.
        for (auto& b : d->Master)
            b->slot = 0;
        // Slots are numbered from 1 in the order of the list. Since a row must still have slot 0
        // to be taken, naming a rarity twice picks two different rows, and a rarity without a free
        // row uses up no number.
        int slot = 1;
        for (const char* r : rares)
            for (auto& b : d->Master)
                if (b->RARE == r && b->slot == 0) {
                    b->slot = slot++;
                    b->FLG = true;
                    break;
                }
    }
};

TEST_F(MapScene, VeryFirstStartOpensStageOneEverywhereAndShowsTheHints) {
    // Nothing is stored beforehand, so the scene itself has to create the first stage of all six
    // lists and save it.
    open();
    auto stored = game::dData::MyLoadNew();
    for (auto* lst : {&stored->stageLst1, &stored->stageLst2, &stored->stageLst3, &stored->stageLst4,
                      &stored->stageLst5, &stored->stageLst6}) {
        ASSERT_EQ(lst->size(), 1u);
        EXPECT_EQ(lst->front()->status, 2);
        EXPECT_EQ(lst->front()->oneKill, 0);
    }
    ASSERT_TRUE(stored->BugInf("btl111"));
    EXPECT_TRUE(stored->BugInf("btl111")->FLG);
    ASSERT_EQ(stored->ClierList.size(), 15u);

    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE("map " + std::to_string(c));
        showMap(c);
        EXPECT_EQ(stage(c, 1)->localScale(), glm::vec3(1.f));
        EXPECT_TRUE(interactable(stage(c, 1)));
        // A closed stage is hidden by a zero scale while its button is locked separately, so both
        // are checked.
        for (int i = 2; i <= 15; ++i) {
            EXPECT_EQ(stage(c, i)->localScale(), glm::vec3(0.f)) << "stage " << i;
            EXPECT_FALSE(interactable(stage(c, i))) << "stage " << i;
        }
    }
    EXPECT_TRUE(findAny("maphelp")->activeSelf());
    EXPECT_EQ(stage(0, 1)->findChild("Text")->require<engine::Text>().text, "Stage 1");
    EXPECT_TRUE(stage(0, 5)->findChild("oni")->activeSelf());
    EXPECT_FALSE(stage(0, 4)->findChild("oni")->activeSelf());
}

TEST_F(MapScene, HintsGoOnceTheFirstMapHasMoreThanOneStage) {
    // Two open stages are the smallest number that ends the hints; the first start above, with
    // one, still shows them.
    seeded(2)->MySave();
    open();
    EXPECT_FALSE(findAny("maphelp")->activeSelf());
    EXPECT_EQ(stage(0, 2)->localScale(), glm::vec3(1.f));
    EXPECT_EQ(stage(0, 3)->localScale(), glm::vec3(0.f));
}

TEST_F(MapScene, RankButtonsOpenUpToTheFirstUnclearedRank) {
    struct Case {
        std::vector<int> flags;
        std::string stars;
        int lastOpen;                // buttons 1 .. lastOpen can be chosen
        std::vector<int> clearShown; // ranks with their "clear" mark
        bool complete;
    };
    // The stars are compared with their colour markup, one per flag: 1 adds a red star, 0 a blue
    // one.
    const std::string R = "<color='red'>★</color>", B = "<color='blue'>☆</color>";
    const Case cases[] = {
        {{1, 1, 0, 0, 0, 0}, R + R + B + B + B + B, 3, {1, 2}, false},
        {{0, 0, 0, 0, 0, 0}, B + B + B + B + B + B, 1, {}, false},
        {{1, 1, 1, 1, 1, 1}, R + R + R + R + R + R, 6, {1, 2, 3, 4, 5, 6}, true},
        // A flag that is neither 0 nor 1 adds no star, marks no clear and does not close the ranks above.
        {{1, 2, 0, 0, 0, 0}, R + B + B + B + B, 3, {1}, false},
    };
    // Take {1, 1, 0, 0, 0, 0}: the first 0 belongs to rank 3, so buttons 1 to 3 open and ranks 1
    // and 2 carry the clear mark. In {1, 2, 0, 0, 0, 0} the 2 does not stop the search, so rank 3
    // opens as well, but the text has five stars instead of six.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        // The cases share a process, and a rank or panel state left by one must not reach the
        // next.
        resetProcessState();
        auto d = seeded(3);
        d->ClierList[2] = c.flags; // stage 3
        d->MySave();
        open();
        showMap(1);
        EXPECT_EQ(stage(1, 3)->findChild("ClierStar")->require<engine::Text>().text, c.stars);
        EXPECT_EQ(stage(1, 3)->findChild("compokan")->activeSelf(), c.complete);

        map().StartPanelOpen(1, 3);
        for (int n = 1; n <= 6; ++n) {
            EXPECT_EQ(interactable(rankButton(n)), n <= c.lastOpen) << "rank " << n;
            const bool cleared = std::find(c.clearShown.begin(), c.clearShown.end(), n) != c.clearShown.end();
            EXPECT_EQ(rankButton(n)->findChild("clear")->activeSelf(), cleared) << "rank " << n;
            // The sizes are in bytes: a star takes three in UTF-8, so rank 2 expects 6. No colour
            // markup may be in this text, or the size would differ.
            EXPECT_EQ(rankButton(n)->findChild("rnkstar")->require<engine::Text>().text.size(),
                      std::string("★").size() * static_cast<std::size_t>(n));
        }
        EXPECT_TRUE(isRed(rankButton(1)));
        EXPECT_FALSE(isRed(rankButton(2)));
    }
}

TEST_F(MapScene, RarityLimitedMapAdmitsOnlyItsRangeAndRefusesTheRestAtHandOver) {
    auto d = seeded();
    // One rarity below the range of 4 to 6, one inside it and one above, so both ends are tried.
    slotRarities(d, {"3", "5", "7"});
    d->MySave();
    open();
    map().StartPanelOpen(4, 1);
    // Cards follow the table order of the rows, so tell them by their stars.
    int refused = 0;
    for (int k = 1; k <= 3; ++k) {
        const std::string stars = card(k)->findChild("rare")->require<engine::Text>().text;
        const bool five = stars == "☆☆☆☆☆";
        EXPECT_EQ(interactable(card(k)), five) << stars;
        // Either refused card will do for the check below; the last one found is kept.
        if (!five)
            refused = k;
    }
    EXPECT_EQ(text("_SYUTUGEK"), "Only bugs of rarity 4 to 6 can go");
    EXPECT_EQ(findAny("_SYUTUGEK")->require<engine::Text>().color, engine::Color(1.f, 0.f, 0.f, 1.f));

    // The hand-over checks again whatever the card says.
    ASSERT_NE(refused, 0);
    const int bu = timesPlayed("bu");
    // A locked button would stop the click before the handler, so it is unlocked by hand to reach
    // the second check.
    card(refused)->require<engine::Button>().interactable = true;
    card(refused)->require<engine::Button>().click();
    EXPECT_EQ(timesPlayed("bu"), bu + 1);
    // A refused start leaves no bug in bMain and does not show the start display; the "bu" sound
    // is the answer the player gets.
    EXPECT_FALSE(game::bMain::mb);
    EXPECT_FALSE(findAny("battstargcom")->activeSelf());

    // Map 0 takes every bug, and the heading turns back to white.
    map().StartPanelOpen(4, 1); // closes
    // A call while the panel is open closes it, hence the extra call above: this one finds it
    // closed and opens it for map 0.
    map().StartPanelOpen(0, 1);
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(interactable(card(k)));
    EXPECT_EQ(findAny("_SYUTUGEK")->require<engine::Text>().color, engine::Color(1.f, 1.f, 1.f, 1.f));
}

TEST_F(MapScene, ChosenRankIsHandedOverAndPreselectedOnEveryMap) {
    auto d = seeded(7);
    // Three cleared ranks make rank 4 the first uncleared one, the highest that can be chosen.
    d->ClierList[6] = {1, 1, 1, 0, 0, 0};
    d->MySave();
    open();
    // The music node must be there now, or its absence further down would prove nothing.
    ASSERT_TRUE(find("_BGM"));

    map().StartPanelOpen(2, 7);
    EXPECT_TRUE(isRed(rankButton(1)));
    rankButton(4)->require<engine::Button>().click();
    // Choosing a rank moves the red mark and leaves the panel open; the battle starts from a card.
    EXPECT_TRUE(panel()->activeSelf());
    EXPECT_TRUE(isRed(rankButton(4)));
    EXPECT_FALSE(isRed(rankButton(1)));

    const int fue = timesPlayed("fue");
    // Set to false so that the true found after the click can only come from the hand-over.
    game::_BGM::DontDestroyEnabled = false;
    card(1)->require<engine::Button>().click();
    ASSERT_TRUE(game::bMain::mb);
    // No slots were set in this test, so card 1 carries the bug the save begins with.
    EXPECT_EQ(game::bMain::mb->IMG, "btl111");
    EXPECT_EQ(game::bMain::StageIdx, 7);
    EXPECT_EQ(game::bMain::StageCategory, 2);
    EXPECT_EQ(game::bMain::StRank, 4);
    EXPECT_EQ(timesPlayed("fue"), fue + 1);
    EXPECT_TRUE(findAny("battstargcom")->activeSelf());
    EXPECT_TRUE(game::_BGM::DontDestroyEnabled);
    // The music node goes in the frame after the click, not during it.
    frames(1);
    EXPECT_FALSE(find("_BGM"));

    // The preparation scene follows.
    frames(5);
    EXPECT_TRUE(logged(engine::LogLevel::Info, "次のシーン >- junbi"));
    EXPECT_TRUE(find("jMain"));

    // A later visit of the map in the same process: stage 7 of map 0 comes up at rank 4.
    resetProcessState();
    loadScene("main");
    frames(2);
    // The rank was chosen on map 2 and is found again on map 0 after a reset: it is remembered
    // beyond the process state and is not tied to one map.
    map().StartPanelOpen(0, 7);
    EXPECT_TRUE(isRed(rankButton(4)));
    EXPECT_EQ(map().StageRank, 4);
}

TEST_F(MapScene, PanelClosesOnASecondTapAndTimeAttackKeepsTheRank) {
    auto d = seeded(2);
    // Clearing rank 1 of stage 2 opens rank 2, which the next steps choose.
    d->ClierList[1] = {1, 0, 0, 0, 0, 0};
    d->MySave();
    open();
    map().StartPanelOpen(0, 2);
    map().RankButtonClick(2);
    ASSERT_EQ(map().StageRank, 2);

    // The same call that opened the panel closes it the second time.
    map().StartPanelOpen(0, 2);
    EXPECT_FALSE(panel()->activeSelf());

    map().StartPanelTimeAtk();
    EXPECT_TRUE(panel()->activeSelf());
    // Time attack has no ranks to choose, so the week's ranking takes the place of the rank area.
    EXPECT_FALSE(panel()->findChild("StRankArea")->activeSelf());
    EXPECT_TRUE(panel()->findChild("weekRankPanel")->activeSelf());
    card(1)->require<engine::Button>().click();
    EXPECT_EQ(game::bMain::StageCategory, 6);
    EXPECT_EQ(game::bMain::StageIdx, 1);
    // The hand-over still carries rank 2 from the stage panel opened before: opening the time
    // attack does not reset it, although category and stage change to 6 and 1.
    EXPECT_EQ(game::bMain::StRank, 2);
}

TEST_F(MapScene, NewlyOpenedStageCelebratesOnce) {
    auto d = seeded(1);
    auto s = std::make_shared<game::StageInf>();
    // Status 1 means opened but not yet shown to the player. The scene turns it into 2 when it
    // celebrates.
    s->status = 1;
    d->stageLst2.push_back(s);
    d->MySave();
    open();
    // The second map's list holds the new stage, and loading shows the first map, so nothing is
    // celebrated yet.
    EXPECT_EQ(timesPlayed("kyrin"), 0);
    showMap(1);
    EXPECT_EQ(timesPlayed("kyrin"), 1);
    EXPECT_TRUE(stage(1, 2)->findChild("ef4"));
    EXPECT_EQ(stage(1, 2)->findChild("ef4")->localScale(), glm::vec3(300.f, 300.f, 0.f));
    EXPECT_TRUE(findAny("_NEWSTG")->activeSelf());
    // The new status must already be stored here, or the next visit would celebrate again.
    EXPECT_EQ(game::dData::MyLoadNew()->stageLst2[1]->status, 2);
    frames(21);
    EXPECT_FALSE(findAny("_NEWSTG")->activeSelf());

    resetProcessState();
    loadScene("main");
    frames(2);
    showMap(1);
    // The count of played sounds runs on through the reset, so 1 means that the second visit added
    // none.
    EXPECT_EQ(timesPlayed("kyrin"), 1);
    EXPECT_FALSE(stage(1, 2)->findChild("ef4"));
}

TEST_F(MapScene, AdvertBadgesFollowTheirStampsToTheSecond) {
    struct Case {
        const char* gacha;
        const char* coin;
        bool gachaShown;
        bool coinShown;
    };
    // The local clock of the fixture reads 2027-01-01 12:00:00.
    const Case cases[] = {{"20270101120000", "20270101120000", false, true},
                          {"20270101115959", "20270101120001", true, false},
                          {"", "", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gacha) + " / " + c.coin);
        resetProcessState();
        auto d = seeded();
        d->AdmGachaDate = c.gacha;
        d->AdmCoinData = c.coin;
        d->MySave();
        open();
        // The two badges treat the exact second differently. With both stamps at 12:00:00 the coin
        // badge shows and the gacha badge does not; the gacha badge needs a stamp already past,
        // such as 11:59:59. Empty stamps show both.
        EXPECT_EQ(findAny("GachaBtn")->findChild("bikuri")->activeSelf(), c.gachaShown);
        EXPECT_EQ(findAny("StoreBtn")->findChild("bikuri")->activeSelf(), c.coinShown);
    }
}

TEST_F(MapScene, TabsShowOneMapAndNameIt) {
    seeded()->MySave();
    open();
    map().StageSelect(4);
    EXPECT_EQ(text("stagename"), "Challenge ② Area");
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(findAny(kViews[static_cast<std::size_t>(c)])->activeSelf(), c == 4);
    map().StageSelect(6);
    EXPECT_EQ(text("stagename"), "Time Attack");
    EXPECT_TRUE(findAny("MapScrollSpecial")->activeSelf());
    // A number without a view hides the one that was open and leaves the last heading as it was.
    map().StageSelect(9);
    EXPECT_EQ(text("stagename"), "Time Attack");
    EXPECT_FALSE(findAny("MapScrollSpecial")->activeSelf());
    EXPECT_FALSE(findAny("MapScroll")->activeSelf());
}

TEST_F(MapScene, TappingATabClosesTheOpenStartPanel) {
    seeded()->MySave();
    open();
    // The tab bar stays above the panel; a start after the switch would play the stage left behind.
    for (const char* tab : {"tab6", "tab1"}) {
        SCOPED_TRACE(tab);
        // The second pass needs the panel closed by the first, because this call would otherwise
        // close it and the assertion below would stop the test.
        map().StartPanelOpen(0, 1);
        ASSERT_TRUE(panel()->activeSelf());
        click(tab);
        EXPECT_FALSE(panel()->activeSelf());
    }
}

TEST_F(MapScene, CardsShowTheSlottedBugsAtTheirLevel) {
    auto d = seeded();
    // One slotted bug also shows that the cards without one stay hidden.
    slotRarities(d, {"2"});
    auto bug = std::find_if(d->Master.begin(), d->Master.end(), [](auto& b) { return b->slot == 1; });
    ASSERT_NE(bug, d->Master.end());
    (*bug)->lvl = 4;
    (*bug)->BASE_OFFE = "20";
    (*bug)->ADD_OFFE = "1.5";
    (*bug)->BASE_STMN = "1000";
    (*bug)->ADD_STMN = "1000";
    (*bug)->BTL_TYPE = "2";
    d->coin = 12345;
    d->MySave();
    open();
    EXPECT_EQ(text("Coins"), "12,345");
    map().StartPanelOpen(0, 1);
    EXPECT_TRUE(card(1)->activeSelf());
    EXPECT_FALSE(card(2)->activeSelf());
    // Level 4 adds the growth three times. Attack is 20 + 3 * 1.5 = 24.5, shown as 24, and life is
    // 1000 + 3 * 1000 = 4000.
    EXPECT_EQ(card(1)->findChild("level")->require<engine::Text>().text, "Lv.4");
    EXPECT_EQ(card(1)->findChild("atkval")->require<engine::Text>().text, "24"); // 24.5 truncated
    EXPECT_EQ(card(1)->findChild("lifeval")->require<engine::Text>().text, "4,000");
    // The bars are their shares of their frames, and stay so once their scripts run.
    for (int k = 0; k < 2; ++k) {
        // Life fills 4000 of 30000 in a frame 130 wide, about 17.3. The attack bar uses the
        // truncated 24 of 3000, which gives 1.04.
        EXPECT_EQ(card(1)->findPath("lifbarbg/lifbar")->require<engine::RectTransform>().size(),
                  glm::vec2(4000.f / 30000.f * 130.f, 33.f));
        EXPECT_EQ(card(1)->findPath("atkbarbg/atkbar")->require<engine::RectTransform>().size(),
                  glm::vec2(24.f / 3000.f * 130.f, 33.f));
        frames(2);
    }
    EXPECT_EQ(card(1)->findChild("gtyopa")->require<engine::Image>().sprite->name, "gutyokipa_1");
}

TEST_F(MapScene, WeeksRankingShowsOnceADayAsAPopUpAndAlwaysInTheTimeAttackPanel) {
    testsupport::LocalGameServer server;
    // The address has to be set before the scene loads, since the pop-up asks for the ranking
    // during the first frames.
    server.point(prefs());
    const std::string week = game::rRankingControl::WeekKey();
    // The scores rise from 100 for P1 to 500 for P5, so a list sorted by score runs opposite to
    // the posting order.
    for (int k = 1; k <= 5; ++k)
        server.store().post("rank", week,
                            {"com.bugsling.game", "u" + std::to_string(k), 100 * k, "P" + std::to_string(k)},
                            100);
    seeded()->MySave();
    auto names = [&](const engine::Node& holder) {
        std::vector<std::string> out;
        // Rows waiting to be destroyed are still children of the list, and counting them would
        // repeat names after a redraw.
        for (const engine::Node& row :
             holder->findPath("ScrollViewRank")->require<engine::ScrollRect>().content->children())
            if (!row->destroyQueued())
                out.push_back(row->findChild("name")->require<engine::Text>().text);
        return out;
    };
    auto answer = [&] {
        // The workers finish first, then the frames hand their answers to the scene. In the other
        // order the list might be read before it is filled.
        eng->workers().waitIdle();
        frames(3, 0.02f);
    };
    const std::vector<std::string> ranked = {"P5", "P4", "P3", "P2", "P1"};

    // First visit of the day, nothing posted this week: the pop-up comes onto the screen with the list.
    open();
    answer();
    engine::Node popup = find("WeekRankPopup");
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->position(), glm::vec3(0.f));
    EXPECT_EQ(names(popup), ranked);
    click("CloseBtn"); // the pop-up's own, found first while it is open
    EXPECT_FALSE(popup->activeSelf());

    // The time-attack panel asks at every opening.
    map().StartPanelTimeAtk();
    // A frame for the opened panel to send its request, so that waiting for the workers has
    // something to wait for.
    frames(1);
    answer();
    engine::Node panel = findAny("weekRankPanel");
    ASSERT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(names(panel), ranked);

    // Later that day the pop-up is gone at once.
    open();
    EXPECT_FALSE(find("WeekRankPopup"));
}

TEST_F(MapScene, PreparationShowsOneHintThenLoadsTheBattle) {
    engine::Node helps = eng->createNode("helps");
    for (int k = 0; k < 4; ++k) {
        engine::Node h = eng->createNode("hint" + std::to_string(k));
        h->setParent(helps);
        h->setActive(false);
    }
    // The hints are in place, all inactive, before the script that picks one of them is added.
    eng->createNode("jMain")->addScript<game::jMain>();
    frames(1);
    int shown = 0;
    for (const engine::Node& h : helps->children())
        shown += h->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    // Together with the frame above this makes 19 without a scene change; four more, 23 in all,
    // must bring it.
    frames(18);
    EXPECT_FALSE(logged(engine::LogLevel::Info, "次のシーン >- SampleScene"));
    frames(4);
    EXPECT_TRUE(logged(engine::LogLevel::Info, "次のシーン >- SampleScene"));
}

} // namespace

namespace {

using scenetest::MenuSceneTest;

class MapScroll : public MenuSceneTest {};

// The scroll position has to pass from one loaded scene to the next, and starting the battle is
// the moment at which it is recorded.
TEST_F(MapScroll, MapComesBackScrolledWhereTheBattleBegan) {
    loadScene("main");
    frames(2);
    engine::Node contents = find("Contents");
    ASSERT_TRUE(contents);
    const glm::vec3 start = contents->position();
    // Moving the node stands for the player's scrolling. The offset is added to the measured
    // start, so the test does not depend on where the layout puts the map.
    contents->setPosition(start + glm::vec3(0.f, 3.5f, 0.f));
    auto& map = scriptOn<game::mMain>("mMain");
    map.StartPanelOpen(0, 1);
    find("cBton1")->require<engine::Button>().click();
    // The static holds the absolute height, not the distance scrolled.
    EXPECT_FLOAT_EQ(game::mMain::contYpos, start.y + 3.5f);

    resetProcessState();
    loadScene("main");
    frames(2);
    EXPECT_FLOAT_EQ(find("Contents")->position().y, start.y + 3.5f);
    // The height alone is restored; the horizontal position comes from the layout again.
    EXPECT_FLOAT_EQ(find("Contents")->position().x, start.x);
}

} // namespace
