/*
 * Checks the encyclopedia scene: paging, page buttons, the owned count, and how owned and unowned
 * entries look. A test first edits the saved master table, then loads the scene with open(), then
 * reads back the nodes it built. That order matters, because the save has to be in place when the
 * entries are made. Paging is driven either by direct calls on the script or by clicks on the
 * buttons.
 */
#include "scenes/zMain.h"

#include "scenes/scenes_fixture.h"

namespace {

using scenetest::MenuSceneTest;

class Encyclopedia : public MenuSceneTest {
protected:
    // The first `rows` rows of the real master table, none owned.
    void useRows(std::size_t rows) {
        auto d = save();
        d->Master.resize(rows);
        for (auto& b : d->Master)
            b->FLG = false;
    }
    // Started, and one frame on.
    void open() {
        loadScene("zukan");
        frames(2);
    }
    game::zMain& z() { return scriptOn<game::zMain>("zMain"); }
    // Entries drawn now (the previous page's go at the end of the frame that replaced them).
    std::vector<engine::Node> entries() {
        std::vector<engine::Node> out;
        // The paging test counts entries right after Next() with no frame in between, so the
        // replaced page is still attached here. Counting it too would give 18 instead of 9.
        for (const engine::Node& c : find("Contetns")->children())
            if (!c->destroyQueued())
                out.push_back(c);
        return out;
    }
    std::string childText(const engine::Node& entry, std::string_view child) {
        return entry->findChild(child)->require<engine::Text>().text;
    }
};

TEST_F(Encyclopedia, PagesOfNineWrapAtBothEnds) {
    struct Case {
        std::size_t rows;
        const char* presses; // N next, B back
        int page;
        std::size_t shown;
    };
    // Pages count from 0 and the last is (rows - 1) / 9: 307 rows give 306 / 9 = 34, holding the
    // one row left after 34 * 9. An empty table stays on page 0 whichever way it is turned.
    const Case cases[] = {
        {18, "", 0, 9},   {18, "N", 1, 9}, {18, "NN", 0, 9},  {18, "B", 1, 9},
        {19, "NN", 2, 1}, {19, "B", 2, 1}, {19, "NNN", 0, 9}, {0, "", 0, 0},
        {0, "N", 0, 0},   {0, "B", 0, 0},  {307, "B", 34, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, presses \"" + c.presses + "\"");
        resetProcessState();
        useRows(c.rows);
        open();
        for (const char* p = c.presses; *p; ++p)
            *p == 'N' ? z().Next() : z().Back();
        EXPECT_EQ(z().Page(), c.page);
        EXPECT_EQ(entries().size(), c.shown);
        EXPECT_EQ(text("count"), "0/" + std::to_string(c.rows));
    }
}

TEST_F(Encyclopedia, PageButtonsTurnThePageWithTheTapSound) {
    useRows(19);
    open();
    // Taken after loading, so only the three clicks below count.
    const int taps = timesPlayed("pichu");
    click("NextBtn");
    click("NextBtn");
    EXPECT_EQ(z().Page(), 2);
    click("BackBtn");
    EXPECT_EQ(z().Page(), 1);
    frames(1);
    EXPECT_EQ(entries().size(), 9u);
    EXPECT_EQ(timesPlayed("pichu"), taps + 3);
}

TEST_F(Encyclopedia, UnownedBugsAreBlackSilhouettesAndOwnedOnesAreNamed) {
    useRows(9);
    auto d = save();
    // The digit becomes that many stars, and "0" on the next row gives an empty text.
    d->Master[0]->RARE = "3";
    d->Master[0]->FLG = false;
    d->Master[1]->FLG = true;
    d->Master[1]->RARE = "0";
    d->Master[2]->FLG = true;
    open();
    EXPECT_EQ(text("count"), "2/9");
    const auto shown = entries();
    ASSERT_EQ(shown.size(), 9u);

    const engine::Node unowned = shown[0];
    EXPECT_EQ(childText(unowned, "rare"), "☆☆☆");
    EXPECT_EQ(childText(unowned, "name"), "???");
    const auto& face = unowned->findChild("face")->require<engine::Image>();
    EXPECT_EQ(face.color, engine::Color(0.f, 0.f, 0.f, 1.f));
    // A black tint alone would also pass with no picture at all.
    ASSERT_TRUE(face.sprite);

    const engine::Node owned = shown[1];
    EXPECT_EQ(childText(owned, "rare"), "");
    EXPECT_EQ(childText(owned, "name"), d->Master[1]->TYPE_NAME_EN.value());
    EXPECT_NE(owned->findChild("face")->require<engine::Image>().color, engine::Color(0.f, 0.f, 0.f, 1.f));

    // The nine entries lie in nine different cells.
    std::set<std::pair<int, int>> cells;
    for (const auto& e : shown) {
        const glm::vec3 p = e->position();
        // Rounding to hundredths keeps float noise from making one cell look like two.
        cells.insert({static_cast<int>(std::lround(p.x * 100)), static_cast<int>(std::lround(p.y * 100))});
    }
    EXPECT_EQ(cells.size(), 9u);
}

TEST_F(Encyclopedia, OwnedNamesFollowTheDeviceLanguage) {
    useRows(1);
    save()->Master[0]->FLG = true;
    // Set before open() so the entries are built in Japanese.
    device().setLanguage("ja");
    open();
    EXPECT_EQ(childText(entries().at(0), "name"), save()->Master[0]->TYPE_NAME.value());
}

} // namespace
