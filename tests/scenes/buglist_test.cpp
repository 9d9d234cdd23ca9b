#include "scenes/kMain.h"

#include "behaviours/_Button.h"
#include "data/BugInfo.h"
#include "scenes/scenes_fixture.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using scenetest::MenuSceneTest;

struct OwnedBug {
    const char* id;
    int lvl = 1;
    int slot = 0;
    bool owned = true;
    const char* rare = "3";
    const char* type = "1";
};

class BugList : public MenuSceneTest {
protected:
    // The save holds exactly these bugs, in this table order; the IMG of each is the real table's first
    // picture so that every face and frame resolves.
    void useBugs(const std::vector<OwnedBug>& bugsToOwn, int coins = 0) {
        auto d = save();
        const auto img = d->Master.at(0)->IMG;
        std::vector<std::shared_ptr<game::BugInfo>> rows;
        for (const OwnedBug& s : bugsToOwn) {
            auto b = std::make_shared<game::BugInfo>();
            b->TYPE_ID = s.id;
            b->TYPE_NAME = std::string("虫") + s.id;
            b->TYPE_NAME_EN = std::string("Bug ") + s.id;
            b->IMG = *img + "_" + s.id; // told apart by IMG, as the slot buttons do
            b->RARE = s.rare;
            b->BTL_TYPE = s.type;
            b->BASE_OFFE = "20";
            b->ADD_OFFE = "1.5";
            b->BASE_STMN = "100";
            b->ADD_STMN = "10";
            b->lvl = s.lvl;
            b->slot = s.slot;
            b->FLG = s.owned;
            rows.push_back(b);
        }
        d->Master = rows;
        d->coin = coins;
        d->MySave();
    }
    void open() {
        loadScene("charList");
        frames(2);
    }
    game::kMain& k() { return scriptOn<game::kMain>("kMain"); }

    static std::vector<engine::Node> live(const std::vector<engine::Node>& nodes) {
        std::vector<engine::Node> out;
        for (const engine::Node& c : nodes)
            if (!c->destroyQueued())
                out.push_back(c);
        return out;
    }
    std::vector<engine::Node> rows() { return live(find("Content")->children()); }
    static game::kMain::CardEntry payload(const engine::Node& card) {
        return std::any_cast<game::kMain::CardEntry>(card->requireScript<game::_Button>().tObject);
    }
    // TYPE_IDs of the cards, row by row: "A B C|D|" is two rows of cards and the empty row.
    std::string layout() {
        std::string out;
        for (const engine::Node& row : rows()) {
            std::string line;
            for (const engine::Node& card : live(row->children()))
                line += (line.empty() ? "" : " ") + payload(card).bug->TYPE_ID.value();
            out += line + "|";
        }
        return out;
    }
    std::vector<engine::Node> slotPanel(int n) { return live(find("SetPn" + std::to_string(n))->children()); }
    std::shared_ptr<game::BugInfo> stored(const std::string& id) {
        for (const auto& b : game::dData::MyLoad()->Master)
            if (b->TYPE_ID == id)
                return b;
        return nullptr;
    }
    void clickCard(const std::string& id) { k().CharClick(std::any(k().Cards().at(id))); }
    std::string panelText(std::string_view child) {
        return find("charPanel")->findChild(child)->require<engine::Text>().text;
    }
};

TEST_F(BugList, RowsHoldThreeCardsOfOwnedBugsAndEndWithAnEmptyRow) {
    struct Case {
        std::vector<OwnedBug> bugs;
        const char* layout;
    };
    const Case cases[] = {
        // An empty master is filled again from the table on load, so "none owned" is an unowned row.
        {{{"A", 1, 0, false}, {"B", 1, 2, false}}, "|"},
        {{{"A"}, {"B"}, {"C"}}, "A B C||"},
        {{{"A"}, {"B"}, {"X", 1, 0, false}, {"C"}, {"D"}}, "A B C|D||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        resetProcessState();
        useBugs(c.bugs);
        open();
        EXPECT_EQ(layout(), c.layout);
    }
}

TEST_F(BugList, EveryBugOfTheTableOwnedGivesACardWithItsOwnFace) {
    auto d = save();
    ASSERT_GT(d->Master.size(), 300u);
    for (auto& b : d->Master)
        b->FLG = true;
    d->MySave();
    open();
    std::set<std::string> ids, faces;
    std::size_t cards = 0;
    for (const engine::Node& row : rows())
        for (const engine::Node& card : live(row->children())) {
            ++cards;
            ids.insert(payload(card).bug->TYPE_ID.value());
            const auto* face = card->findChild("face")->get<engine::Image>();
            ASSERT_TRUE(face && face->sprite) << payload(card).bug->TYPE_ID.value();
            faces.insert(face->sprite->path);
        }
    EXPECT_EQ(cards, d->Master.size());
    EXPECT_EQ(ids.size(), d->Master.size());
    EXPECT_EQ(faces.size(), d->Master.size());
}

TEST_F(BugList, SortsDescendingAndStableWithSlottedBugsReversedAtTheHead) {
    struct Case {
        int key;
        const char* layout;
    };
    // B and D share level 3 and keep table order; A (slot 2) and C (slot 1) go first, C ahead of A
    // because C sorts later.
    useBugs({{"A", 5, 2, true, "2", "2"},
             {"B", 3, 0, true, "4", "3"},
             {"C", 1, 1, true, "1", "4"},
             {"D", 3, 0, true, "3", "1"},
             {"E", 2, 0, true, "5", "2"}});
    open();
    const Case cases[] = {
        {1, "C A B|D E||"}, // level: A5 B3 D3 E2 C1
        {4, "C A E|B D||"}, // weight: E50 B40 D15 A10 C1
        {5, "A C B|E D||"}, // type as text: C"4" B"3" A"2" E"2" D"1"
        {9, "C A B|D E||"}, // anything else: table order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        k().Sort(c.key);
        EXPECT_EQ(layout(), c.layout);
    }
}

TEST_F(BugList, SortButtonsOfTheSceneSetTheirKey) {
    useBugs({{"A", 1}, {"B", 2}});
    open();
    for (int key : {3, 5, 2, 4, 1}) {
        click("SortBtn" + std::to_string(key));
        EXPECT_EQ(k().Sorting(), key);
    }
    EXPECT_EQ(layout(), "B A||");
}

TEST_F(BugList, SortKeysAreComputedAtTheBugsLevel) {
    useBugs({{"A", 4}});
    open();
    const auto& b = *k().Cards().at("A").bug;
    EXPECT_EQ(b.prmAtk, 24);   // 20 + 1.5 x 3 = 24.5
    EXPECT_EQ(b.prmLife, 130); // 100 + 10 x 3
    EXPECT_EQ(b.prmWait, 15);  // rarity 3
}

TEST_F(BugList, CardShowsStarsLevelSlotFrameAndTypeMark) {
    useBugs({{"A", 7, 1, true, "3", "4"}, {"B", 1, 0, true, "2.5", "9"}});
    open();
    const engine::Node a = k().Cards().at("A").card;
    const engine::Node b = k().Cards().at("B").card;
    EXPECT_EQ(a->findChild("rare")->require<engine::Text>().text, "★★★");
    EXPECT_EQ(b->findChild("rare")->require<engine::Text>().text, "★★★"); // 0, 1, 2 are below 2.5
    EXPECT_EQ(a->findChild("lvl")->require<engine::Text>().text, "Lv.7");
    EXPECT_EQ(a->findChild("waku")->require<engine::Image>().color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(b->findChild("waku")->require<engine::Image>().color, engine::Color(1, 1, 1, 1));
    const auto& markA = a->findChild("gutyokipa")->require<engine::Image>().sprite;
    ASSERT_TRUE(markA);
    EXPECT_EQ(markA->name, "gutyokipa_0");
    // An unknown type keeps the template's mark.
    const auto& markB = b->findChild("gutyokipa")->require<engine::Image>().sprite;
    ASSERT_TRUE(markB);
    EXPECT_EQ(markB->name, "gutyokipa_0");
}

TEST_F(BugList, CardClickFillsThePanel) {
    useBugs({{"A", 4, 0, true, "3", "3"}});
    auto d = save();
    d->Master[0]->nxtLvl = 1;
    d->Master[0]->bsNxtLvl = 4;
    d->MySave();
    open();
    EXPECT_FALSE(find("charPanel"));
    clickCard("A");
    ASSERT_TRUE(find("charPanel"));
    EXPECT_EQ(panelText("name"), "Bug A");
    EXPECT_EQ(panelText("rare"), "★★★");
    EXPECT_EQ(panelText("lvl"), "Lv.4");
    EXPECT_EQ(panelText("attack"), "24");
    EXPECT_EQ(panelText("life"), "130");
    EXPECT_EQ(panelText("weight"), "15");
    EXPECT_EQ(find("buycoin")->require<engine::Text>().text, "600"); // 4 x 3 x 50
    EXPECT_EQ(text("STB2"), "Slot ２");
    EXPECT_FLOAT_EQ(find("bar")->require<engine::RectTransform>().size().x, 112.5f);
    EXPECT_TRUE(k().Cards().at("A").card->findChild("selWak")->activeSelf());
}

TEST_F(BugList, ProgressBarOfADamagedSaveStaysEmpty) {
    useBugs({{"A"}});
    auto d = save();
    d->Master[0]->bsNxtLvl = 0;
    d->MySave();
    open();
    clickCard("A");
    EXPECT_EQ(find("bar")->require<engine::RectTransform>().size().x, 0.f);
}

TEST_F(BugList, LevelUpPaysExactlyTheCostOrRefusesWithoutChange) {
    struct Case {
        int coins;
        bool paid;
    };
    for (const Case& c : {Case{150, true}, Case{149, false}, Case{1000, true}}) {
        SCOPED_TRACE(c.coins);
        resetProcessState();
        useBugs({{"A"}, {"B", 1, 0, true, "3"}}, c.coins);
        open();
        clickCard("B");
        const int coin2 = timesPlayed("coin2"), bu = timesPlayed("bu");
        k().LevelUp();
        EXPECT_EQ(stored("B")->lvl, c.paid ? 2 : 1);
        EXPECT_EQ(stored("A")->lvl, 1);
        EXPECT_EQ(game::dData::MyLoad()->coin, c.paid ? c.coins - 150 : c.coins);
        EXPECT_EQ(timesPlayed("coin2"), coin2 + (c.paid ? 1 : 0));
        EXPECT_EQ(timesPlayed("bu"), bu + (c.paid ? 0 : 1));
        if (c.paid) {
            // The panel shows the new level and price, and the new card carries the frame.
            EXPECT_EQ(panelText("lvl"), "Lv.2");
            EXPECT_EQ(find("buycoin")->require<engine::Text>().text, "300");
            EXPECT_TRUE(k().Cards().at("B").card->findChild("selWak")->activeSelf());
            frames(1);
            EXPECT_EQ(text("Coins"), std::to_string(c.coins - 150));
        }
    }
}

TEST_F(BugList, LevelAndSlotButtonsDoNothingBeforeACardIsPicked) {
    useBugs({{"A"}}, 1000);
    open();
    const int taps = timesPlayed("pichu");
    k().LevelUp();
    k().SetWaku(1);
    EXPECT_EQ(stored("A")->lvl, 1);
    EXPECT_EQ(stored("A")->slot, 0);
    EXPECT_EQ(game::dData::MyLoad()->coin, 1000);
    EXPECT_EQ(timesPlayed("pichu"), taps);
}

TEST_F(BugList, AFractionalRarityLevelsUpForFree) {
    useBugs({{"A", 1, 0, true, "2.5"}}, 0);
    open();
    clickCard("A");
    EXPECT_EQ(find("buycoin")->require<engine::Text>().text, "0");
    k().LevelUp();
    EXPECT_EQ(stored("A")->lvl, 2);
    EXPECT_EQ(game::dData::MyLoad()->coin, 0);
}

TEST_F(BugList, MovingTheSlotOneBugToSlotTwoLeavesSlotOneEmpty) {
    useBugs({{"A", 1, 1}, {"B", 1, 2}, {"C"}});
    open();
    ASSERT_EQ(slotPanel(1).size(), 1u);
    ASSERT_EQ(slotPanel(2).size(), 1u);
    clickCard("A");
    k().SetWaku(2);
    EXPECT_EQ(stored("A")->slot, 2);
    EXPECT_EQ(stored("B")->slot, 0); // the former holder of slot 2
    EXPECT_EQ(stored("C")->slot, 0);
    EXPECT_TRUE(slotPanel(1).empty());
    const auto panel2 = slotPanel(2);
    ASSERT_EQ(panel2.size(), 1u);
    EXPECT_EQ(payload(panel2[0]).bug->TYPE_ID, "A");
    EXPECT_FALSE(panel2[0]->findChild("waku")->activeSelf());
    EXPECT_TRUE(find("charPanel")); // the panel stays open
    // A copy in a slot panel opens the same bug.
    panel2[0]->requireScript<game::_Button>().OnClick();
    EXPECT_EQ(k().Shown()->TYPE_ID, "A");
}

// The bug master is written with a decimal point. A device whose culture writes a decimal comma
// reads it the same: the first run stores the same save, and the list shows the same numbers.
class BugListCulture : public BugList, public ::testing::WithParamInterface<const char*> {};

TEST_P(BugListCulture, TheMastersNumbersAreTheSameInEveryLanguage) {
    device().setLanguage(GetParam());
    auto d = save(); // the first run, in this language
    auto starter = d->BugInf("btl111");
    ASSERT_TRUE(starter);
    EXPECT_EQ(starter->ADD_STMN, "15.9");
    EXPECT_EQ(starter->ADD_RECV, "0.5"); // the table's "0.50" as a number
    starter->lvl = 5;
    d->MySave();
    open();
    clickCard("111");
    EXPECT_EQ(panelText("life"), "188");  // 125 + 15.9 x 4, toward zero
    EXPECT_EQ(panelText("attack"), "31"); // 21 + 2.5 x 4
    EXPECT_EQ(k().Shown()->prmLife, 188);
    EXPECT_EQ(k().Shown()->prmAtk, 31);
}

INSTANTIATE_TEST_SUITE_P(Languages, BugListCulture, ::testing::Values("en", "de", "fr"));

} // namespace

namespace {

class BugListTap : public BugList {
protected:
    glm::vec2 middleOf(const engine::Node& n) {
        glm::vec3 c[4];
        n->require<engine::RectTransform>().worldCorners(c);
        const glm::vec3 mid = (c[0] + c[2]) * 0.5f;
        const glm::vec3 screen = find("Main Camera")->require<engine::Camera>().worldToScreen(mid);
        return {screen.x, screen.y};
    }
    // A press and release on the middle of a node, as the player's finger would give it.
    void tap(const engine::Node& n) {
        const glm::vec2 at = middleOf(n);
        eng->input().pointerDown(at);
        frames(1);
        eng->input().pointerUp(at);
        frames(2);
    }
    // A finger pressed on the middle of a node and moved by `by` screen pixels in small steps.
    void swipe(const engine::Node& n, glm::vec2 by) {
        const glm::vec2 from = middleOf(n);
        eng->input().pointerDown(from);
        frames(1);
        for (int i = 1; i <= 8; ++i) {
            eng->input().pointerMove(from + by * (static_cast<float>(i) / 8.f));
            frames(1);
        }
        eng->input().pointerUp(from + by);
        frames(2);
    }
};

TEST_F(BugListTap, TappingACardOpensItsPanelAndTheSlotButtonPlacesIt) {
    useBugs({{"A"}, {"B", 2}}, 300);
    open();
    k().Sort(0); // table order: A first
    frames(1);
    tap(k().Cards().at("B").card);
    ASSERT_TRUE(find("charPanel"));
    EXPECT_EQ(panelText("lvl"), "Lv.2");
    tap(find("LvlBtn"));
    EXPECT_EQ(stored("B")->lvl, 3);
    EXPECT_EQ(game::dData::MyLoad()->coin, 0);
    tap(find("SlotBtn3"));
    EXPECT_EQ(stored("B")->slot, 3);
    ASSERT_EQ(slotPanel(3).size(), 1u);
    tap(find("closeBtn"));
    EXPECT_FALSE(find("charPanel"));
    // The copy in the slot panel opens the bug again.
    tap(slotPanel(3).at(0));
    ASSERT_TRUE(find("charPanel"));
    EXPECT_EQ(k().Shown()->TYPE_ID, "B");
}

TEST_F(BugListTap, ScrollingTheListByACardOpensNoPanel) {
    std::vector<OwnedBug> many;
    static const char* const ids[] = {"A", "B", "C", "D", "E", "F", "G", "H",
                                      "I", "J", "K", "L", "M", "N", "O"};
    for (const char* id : ids)
        many.push_back({id});
    useBugs(many);
    open();
    auto& scroll = find("ScrollView")->require<engine::ScrollRect>();
    ASSERT_NEAR(scroll.verticalNormalizedPosition(), 1.f, 1e-4f);
    const float rowPixels = middleOf(k().Cards().at("A").card).y - middleOf(k().Cards().at("D").card).y;

    // Up by a row, then back down by half a row: the list follows, and neither release is a tap.
    swipe(k().Cards().at("B").card, {0.f, rowPixels});
    EXPECT_LT(scroll.verticalNormalizedPosition(), 0.99f) << "the list scrolled";
    EXPECT_FALSE(find("charPanel")) << "a drag that began on a card opens no panel";
    swipe(k().Cards().at("H").card, {0.f, -rowPixels / 2.f});
    EXPECT_FALSE(find("charPanel"));

    // A tap on the scrolled list still opens the card under the finger.
    tap(k().Cards().at("H").card);
    ASSERT_TRUE(find("charPanel"));
    EXPECT_EQ(k().Shown()->TYPE_ID, "H");
}

} // namespace
