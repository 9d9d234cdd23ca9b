// The game's scrolling lists as the player sees them: each grows with its rows so it scrolls to the
// last one, what its scroll view does not show is neither drawn nor pressed, and the buttons around
// a list stay reachable however long it is.
#include "data/BugInfo.h"
#include "data/StageInf.h"
#include "data/dData.h"
#include "data/rRankData.h"
#include "platform/render/render_list.h"
#include "scenes/scenes_fixture.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using scenetest::MenuSceneTest;

class ScrollLists : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        prefs().setString(game::posts::GameServerUrlKey, "https://127.0.0.1:1");
    }

    // Thirty ranking records, each name told apart ("All0" is the best of all time).
    static std::string rankingText(const std::string& names) {
        std::string text;
        for (int k = 0; k < 30; ++k)
            text += "@@@x,y,u" + std::to_string(k) + "," + std::to_string(90000 - k) + "," + names +
                    std::to_string(k);
        return text;
    }
    void storeRankings() {
        auto r = game::rRankData::MyLoad();
        r->RankingDataAll = rankingText("All");
        r->RankingDataWeek = rankingText("Week");
        r->MySave();
    }
    // Every bug of the table owned: the longest bug list a full save gives.
    void ownAllBugs() {
        auto d = save();
        for (const auto& b : d->Master)
            b->FLG = true;
        d->MySave();
    }

    glm::vec2 screenOf(glm::vec3 world) const {
        const glm::vec3 s = find("Main Camera")->require<engine::Camera>().worldToScreen(world);
        return {s.x, s.y};
    }
    glm::vec2 middleOf(const engine::Node& n) const {
        glm::vec3 c[4];
        n->require<engine::RectTransform>().worldCorners(c);
        return screenOf((c[0] + c[2]) * 0.5f);
    }
    // The screen box of a node's rectangle: x, y of the bottom-left corner, then the top-right.
    glm::vec4 boxOf(const engine::Node& n) const {
        glm::vec3 c[4];
        n->require<engine::RectTransform>().worldCorners(c);
        const glm::vec2 lo = screenOf(c[0]), hi = screenOf(c[2]);
        return {lo, hi};
    }
    // Finger strokes up the middle of the view until the list stops at its end, each from `startAt`
    // of the view's height (from its bottom) over 0.6 of it.
    void scrollToTheEnd(const engine::Node& view, float startAt = 0.2f) {
        const glm::vec4 box = boxOf(view);
        const float stroke = (box.w - box.y) * 0.6f;
        const glm::vec2 from{(box.x + box.z) / 2, box.y + (box.w - box.y) * startAt};
        for (int k = 0; k < 100; ++k) {
            eng->input().pointerDown(from);
            frames(1);
            for (int i = 1; i <= 4; ++i) {
                eng->input().pointerMove(from + glm::vec2(0, stroke * static_cast<float>(i) / 4));
                frames(1);
            }
            eng->input().pointerUp(from + glm::vec2(0, stroke));
            frames(1);
            if (view->require<engine::ScrollRect>().verticalNormalizedPosition() < 1e-4f)
                return;
        }
    }
    // Every text the screen shows this frame, with the clip it is drawn in.
    std::vector<engine::DrawCommand> drawnTexts() {
        engine::RenderListBuilder builder;
        engine::RenderList list;
        const float w = static_cast<float>(eng->screenWidth()), h = static_cast<float>(eng->screenHeight());
        builder.build(*eng, *eng->mainCamera(), eng->screenWidth(), eng->screenHeight(), {0, 0, w, h}, list);
        std::vector<engine::DrawCommand> out;
        for (const auto& c : list.commands)
            if (c.kind == engine::DrawCommand::Kind::Text)
                out.push_back(c);
        return out;
    }
    static std::string joined(const engine::DrawCommand& c) {
        std::string s;
        for (const auto& r : c.text.runs)
            s += r.text;
        return s;
    }
    bool shows(const std::string& text) {
        for (const auto& c : drawnTexts())
            if (joined(c) == text)
                return true;
        return false;
    }
    bool hitsUnder(glm::vec2 at, const engine::Node& node) const {
        const engine::Node hit = eng->pointerTarget(at);
        return hit && (hit == node || hit->isChildOf(*node));
    }
    // The first node of that name below `ancestor`.
    engine::Node under(const engine::Node& ancestor, std::string_view name) const {
        for (const engine::Node& n : eng->allNodes())
            if (n && n != ancestor && n->name() == name && !n->isTemplatePrototype() &&
                n->isChildOf(*ancestor))
                return n;
        return {};
    }
    std::vector<engine::Node> rowsOf(const engine::Node& content) const {
        std::vector<engine::Node> out;
        for (const engine::Node& c : content->children())
            if (!c->destroyQueued())
                out.push_back(c);
        return out;
    }
};

TEST_F(ScrollLists, RankingListsScrollToTheirLastRowAndShowOnlyWhatTheirViewHolds) {
    struct Case {
        const char* tab;
        const char* view;
        const char* content;
        const char* label; // the child of a row that tells it apart
    };
    const Case cases[] = {
        {"RecordsTab", "ScrollView", "JissekiContent", "title"},
        {"RankingTab", "ScrollViewAll", "RankContent", "name"},
        {"RankingTab", "ScrollViewWeek", "RankContentWeek", "name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        resetProcessState();
        storeRankings();
        loadScene("ranking");
        frames(2);
        click(c.tab);
        frames(1);
        const engine::Node view = find(c.view);
        const glm::vec4 box = boxOf(view);
        // Every list ends with two blank rows, so its last one can scroll clear of the edge.
        const auto rows = rowsOf(find(c.content));
        ASSERT_GE(rows.size(), 24u);
        const auto label = [&](const engine::Node& row) {
            return row->findChild(c.label)->require<engine::Text>().text;
        };
        const std::string first = label(rows.front()), last = label(rows.at(rows.size() - 3));

        EXPECT_FALSE(shows(last)) << "the last row starts out of view";
        for (const auto& t : drawnTexts()) {
            if (!t.clipped)
                continue;
            // Clipped texts are the list's: each drawn within the view's box (y down on the screen).
            EXPECT_GE(t.clip.x, box.x - 1);
            EXPECT_LE(t.clip.x + t.clip.w, box.z + 1);
        }
        EXPECT_TRUE(hitsUnder(middleOf(find("MapBtn")), find("MapBtn"))) << "the map button is not covered";

        scrollToTheEnd(view);
        EXPECT_LT(view->require<engine::ScrollRect>().verticalNormalizedPosition(), 1e-4f);
        EXPECT_TRUE(shows(last)) << "scrolled to the end, the last row shows";
        EXPECT_FALSE(shows(first)) << "and the first has gone out of view";
    }
}

TEST_F(ScrollLists, TheFullBugListScrollsAndOnlyCardsInViewTakeTheFinger) {
    ownAllBugs();
    loadScene("charList");
    frames(2);
    const engine::Node view = find("ScrollView");
    const auto rows = rowsOf(find("Content"));
    ASSERT_GE(rows.size(), 4u) << "a long list";
    const engine::Node lastCard = rowsOf(rows.at(rows.size() - 2)).at(0); // the empty row ends the list
    const engine::Node firstCard = rowsOf(rows.at(0)).at(0);
    const glm::vec2 lastAt = middleOf(lastCard);
    EXPECT_FALSE(hitsUnder(lastAt, lastCard)) << "a card below the view is out of reach";

    scrollToTheEnd(view);
    EXPECT_TRUE(hitsUnder(middleOf(lastCard), lastCard))
        << "scrolled into view, the last card takes the finger";
    EXPECT_FALSE(hitsUnder(middleOf(firstCard), firstCard)) << "the first card, scrolled away, does not";
    EXPECT_FALSE(find("charPanel")) << "scrolling opened no card";
}

// A framed list (a scroll view drawing the panel frame) shows its rows inside the frame's line, not
// over it: its viewport lies inside the line, so every row drawn is clipped there.
TEST_F(ScrollLists, FramedListsDrawTheirRowsInsideTheFramesLine) {
    // UI/panel draws its brown line up to 14 sprite pixels in: 14 canvas units at 100 pixels a unit.
    constexpr float kLine = 14.f;
    struct Case {
        const char* scene;
        const char* holder; // the node the list stands in
        const char* tab;    // clicked first, or null
    };
    const Case cases[] = {
        {"ranking", "mainpnl", nullptr},            // records
        {"ranking", "ScrollViewAll", "RankingTab"}, // rankings of all time and of the week
        {"ranking", "ScrollViewWeek", "RankingTab"},
        {"main", "WeekRankPopup", nullptr}, // the daily pop-up (first: it shows once a day)
        {"main", "weekRankPanel", nullptr}, // and the stage panel's weekly ranking
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.holder);
        resetProcessState();
        storeRankings();
        loadScene(c.scene);
        frames(2);
        if (c.tab) {
            click(c.tab);
            frames(1);
        }
        const engine::Node holder = findAny(c.holder);
        ASSERT_TRUE(holder);
        engine::Node view = holder->get<engine::ScrollRect>() ? holder : engine::Node{};
        for (const engine::Node& n : eng->allNodes())
            if (!view && n && n->get<engine::ScrollRect>() && (n == holder || n->isChildOf(*holder)))
                view = n;
        ASSERT_TRUE(view);
        const auto& scroll = view->require<engine::ScrollRect>();
        ASSERT_TRUE(scroll.content->isChildOf(scroll.viewportNode())) << "the rows lie under the viewport";

        // The frame's inner rectangle on the screen (y up), and the viewport's.
        const glm::vec4 frame = boxOf(view);
        const float unit = (frame.z - frame.x) / view->require<engine::RectTransform>().rect().width;
        const glm::vec4 inner = frame + glm::vec4(kLine, kLine, -kLine, -kLine) * unit;
        const glm::vec4 port = boxOf(scroll.viewportNode().handle());
        EXPECT_GE(port.x, inner.x - 0.5f);
        EXPECT_GE(port.y, inner.y - 0.5f);
        EXPECT_LE(port.z, inner.z + 0.5f);
        EXPECT_LE(port.w, inner.w + 0.5f);

        // Where the list has rows (the ranking scene's), each is drawn inside the line (clips are y down).
        // Texts of this list alone (the two rankings share their numbers).
        std::set<std::string> rowTexts, elsewhere;
        for (const engine::Node& n : eng->allNodes())
            if (n && n->get<engine::Text>())
                (n->isChildOf(*scroll.content) ? rowTexts : elsewhere)
                    .insert(n->require<engine::Text>().text);
        for (const std::string& t : elsewhere)
            rowTexts.erase(t);
        const float h = static_cast<float>(eng->screenHeight());
        for (const auto& t : drawnTexts()) {
            if (!rowTexts.count(joined(t)))
                continue;
            EXPECT_TRUE(t.clipped) << joined(t);
            EXPECT_GE(t.clip.x, inner.x - 0.5f) << joined(t);
            EXPECT_LE(t.clip.x + t.clip.w, inner.z + 0.5f) << joined(t);
            EXPECT_GE(h - (t.clip.y + t.clip.h), inner.y - 0.5f) << joined(t);
            EXPECT_LE(h - t.clip.y, inner.w + 0.5f) << joined(t);
        }
    }
}

TEST_F(ScrollLists, EveryMapScrollsItsLastStageClearOfTheMenuBar) {
    // The map views reach down behind the menu bar, so a map must hold room below its last stage for
    // the bar: scrolled to its end, stage 15 and its rank stars stand above the bar.
    auto d = save();
    for (int map = 0; map < 6; ++map)
        for (int k = 0; k < 15; ++k) {
            auto stage = std::make_shared<game::StageInf>();
            stage->status = 2;
            d->StageList(map)->push_back(stage);
        }
    d->MySave();
    prefs().setString("weekRankPanel_dt", "20270101"); // the daily ranking pop-up was seen today
    const char* views[] = {"MapScroll",      "MapScroll2",     "MapScroll3",
                           "MapScrollSeig1", "MapScrollSeig2", "MapScrollSeig3"};
    loadScene("main");
    frames(2);
    const float barTop = boxOf(find("menubar")).w;
    for (int map = 0; map < 6; ++map) {
        SCOPED_TRACE(views[map]);
        click("tab" + std::to_string(map));
        frames(1);
        const engine::Node view = find(views[map]);
        scrollToTheEnd(view, 0.25f); // above the menu bar, which takes no stroke
        ASSERT_LT(view->require<engine::ScrollRect>().verticalNormalizedPosition(), 1e-4f);
        const engine::Node last = under(view, "stage15");
        ASSERT_TRUE(last);
        for (const char* part : {"ClierStar", "Text"}) {
            const engine::Node n = under(last, part);
            ASSERT_TRUE(n) << part;
            EXPECT_GT(boxOf(n).y, barTop) << part << " lies under the menu bar";
        }
    }
}

} // namespace
