// Whole battles played through the pointer, as a player would: taps and slingshot drags written as
// the timed pointer events of a headless run (window pixels, by frame), fed frame by frame.
#include "battle/bEnemy.h"
#include "battle/bItem.h"
#include "battle/bMain.h"
#include "battle/bPlayer.h"
#include "platform/core/camera.h"
#include "platform/core/pointer_script.h"
#include "platform/core/resource_store.h"
#include "platform/physics/physics_components.h"
#include "scenes/mMain.h"
#include "scenes/scenes_fixture.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

namespace {

class BattlePlay : public scenetest::MenuSceneTest {
protected:
    static constexpr float kDt = 1.f / 30.f;

    void SetUp() override {
        MenuSceneTest::SetUp();
        device().seed(7);
    }

    // Window pixels (top-left origin) of a node's world position, sprites and UI alike.
    glm::vec2 windowOf(const engine::Node& n) const {
        const glm::vec3 s = eng->mainCamera()->worldToScreen(n->position());
        return {s.x, static_cast<float>(eng->screenHeight()) - s.y};
    }
    // Plays these lines, their frames counted from the next frame (1 = the next one).
    void play(const std::string& relative) {
        std::istringstream in(relative);
        std::ostringstream abs;
        std::uint64_t f;
        std::string rest;
        while (in >> f && std::getline(in, rest))
            abs << frame + f << rest << "\n";
        pointer = engine::PointerScriptPlayer(engine::parsePointerScript(abs.str()));
        const std::uint64_t until = pointer.lastFrame();
        while (frame < until)
            step();
    }
    void step() {
        pointer.feed(*eng, ++frame);
        eng->step(kDt);
    }
    void run(int n) {
        for (int k = 0; k < n; ++k)
            step();
    }
    void tap(const engine::Node& n) {
        const glm::vec2 p = windowOf(n);
        std::ostringstream s;
        s << "1 press " << p.x << " " << p.y << "\n2 release " << p.x << " " << p.y << "\n";
        play(s.str());
    }
    // A slingshot shot at `target`: pressed on the fighter, pulled 900 pixels the other way, held for
    // `hold` frames (the gauge grows a full width a second), let go.
    void shootAt(const engine::Node& target, int hold) {
        const engine::Node me = find("player");
        const glm::vec2 from = windowOf(me);
        glm::vec2 d = windowOf(target) - from;
        d = glm::length(d) > 1e-3f ? glm::normalize(d) : glm::vec2(0, -1);
        const glm::vec2 to = from - d * 900.f;
        std::ostringstream s;
        s << "1 press " << from.x << " " << from.y << "\n2 move " << to.x << " " << to.y << "\n"
          << hold << " release " << to.x << " " << to.y << "\n";
        play(s.str());
    }
    game::bMain& battle() { return scriptOn<game::bMain>("Main"); }
    // Shoots at the first enemy at each player's turn until `done` holds or `seconds` of play pass.
    template <class Done> void fight(Done done, float seconds) {
        const int limit = static_cast<int>(seconds / kDt);
        for (int k = 0; k < limit && !done(); ++k) {
            if (game::bMain::atackMode == game::bMain::PlayerAim && find("player") &&
                !battle().enemys.empty())
                shootAt(battle().enemys.front(), 26 + (shots++ % 3) * 3);
            else
                step();
        }
    }

    engine::PointerScriptPlayer pointer{{}};
    std::uint64_t frame = 0;
    int shots = 0;
};

TEST_F(BattlePlay, FromTheMapsFirstStageThroughThePreparationToAClearedField) {
    loadScene("main");
    run(10);
    // The week's ranking greets the first visit of the day once its fetch is answered; closing it
    // uncovers the map.
    eng->workers().waitIdle();
    run(3);
    if (engine::Node popup = find("WeekRankPopup"))
        tap(popup->findChild("CloseBtn"));
    // A well raised first bug, so that the scripted shots win whatever the draws.
    for (auto& b : save()->Master)
        if (b->slot != 0)
            b->lvl = 40;
    // The very first start: stage 1 of the forest, the first bug in its sortie slot.
    tap(findAny("LeftTop")->findPath("MapScroll/Contents/stage1"));
    run(2);
    ASSERT_TRUE(findAny("StartPanel")->activeInHierarchy());
    tap(findAny("StartPanel")->findChild("cBton1"));
    EXPECT_EQ(game::bMain::StageIdx, 1);
    EXPECT_EQ(game::bMain::StRank, 1);
    run(15);
    ASSERT_TRUE(find("jMain")) << "the preparation scene";
    int hints = 0;
    for (const engine::Node& h : find("helps")->children())
        hints += h->activeSelf() ? 1 : 0;
    EXPECT_EQ(hints, 1);
    run(75);
    ASSERT_TRUE(find("Main")) << "the battle scene, 2 s later";
    EXPECT_EQ(battle().enemys.size(), 5u);
    EXPECT_FALSE(eng->findByTag("help").empty()) << "the first stage shows its hints";
    ASSERT_EQ(game::bMain::atackMode, game::bMain::PlayerAim);

    fight([] { return game::bMain::atackMode == game::bMain::BattleOver; }, 600.f);
    ASSERT_EQ(game::bMain::atackMode, game::bMain::BattleOver) << "after " << shots << " shots";
    EXPECT_TRUE(battle().enemys.empty());
    EXPECT_GT(battle().coin, 0);
    EXPECT_EQ(battle().SmashCount, shots);
    EXPECT_TRUE(eng->findByTag("help").empty()) << "gone with the first release";
    EXPECT_GT(timesPlayed("doko"), 0);
}

TEST_F(BattlePlay, DefeatShowsTheRevivalWhichAWatchedAdvertGrants) {
    // A strong wave on a late stage: an enemy's hit takes more than the fighter's whole life.
    game::bMain::StageIdx = 14;
    game::bMain::StRank = 6;
    loadScene("SampleScene");
    run(10);
    ASSERT_TRUE(game::RewordControl::_RewordControl);
    fight([this] { return findAny("gameover")->activeSelf(); }, 300.f);
    ASSERT_TRUE(findAny("gameover")->activeSelf()) << "after " << shots << " shots";
    EXPECT_EQ(game::bMain::atackMode, game::bMain::BattleOver);
    EXPECT_FALSE(find("player")) << "the fighter is down";
    EXPECT_EQ(timesPlayed("gameover"), 1);
    EXPECT_EQ(timesPlayed("ite"), 1);

    tap(findAny("gmoveradmbtn"));
    ASSERT_TRUE(eng->ads().fullScreenShowing());
    for (int k = 0; k < 90 && findAny("gameover")->activeSelf(); ++k)
        step();
    EXPECT_FALSE(findAny("gameover")->activeSelf()) << "revived once the advert paid";
    ASSERT_TRUE(find("player"));
    const auto& me = find("player")->requireScript<game::bPlayer>();
    EXPECT_EQ(me.life, me.bslife);
    EXPECT_EQ(game::bMain::atackMode, game::bMain::PlayerAim);
    EXPECT_TRUE(findAny("itemAtck(Clone)") || findAny("itemBogy(Clone)") || findAny("itemKaihk(Clone)") ||
                !allNamed("itemAtck").empty() || !allNamed("itemBogy").empty() ||
                !allNamed("itemKaihk").empty())
        << "a revival drops an item";
}

// The turn banners fade in and out, picture and text together, over the second each stands: the
// player's at the start, the enemies' when their turn comes.
TEST_F(BattlePlay, TurnBannersFadeInAndOutOverTheSecondTheyStand) {
    loadScene("SampleScene");
    auto watch = [this](const char* banner, const char* label) {
        const engine::Node b = findAny(banner);
        const engine::Node t = findAny(label);
        float first = -1.f, peakImage = 0.f, peakText = 0.f;
        int shownFrames = 0;
        for (int k = 0; k < 60 && (shownFrames == 0 || b->activeInHierarchy()); ++k) {
            step();
            if (!b->activeInHierarchy())
                continue;
            const float a = b->require<engine::Image>().color.a;
            if (first < 0.f)
                first = a;
            peakImage = std::max(peakImage, a);
            peakText = std::max(peakText, t->require<engine::Text>().color.a);
            ++shownFrames;
        }
        EXPECT_LT(first, 0.2f) << banner;
        EXPECT_GT(peakImage, 0.9f) << banner;
        EXPECT_GT(peakText, 0.9f) << label;
        EXPECT_FALSE(b->activeInHierarchy()) << banner << " still up after two seconds";
        EXPECT_LE(shownFrames * kDt, 1.1f) << banner;
    };
    watch("atack1", "_ATKVAL1");
    battle().EnemyAtack();
    watch("atack2", "_ATKVAL2");
}

// The dark end panels draw a gold line with round corners (Sprites/battle/panel_end, 400 x 300,
// stretched): whether a point of the world stands inside that line, clear of its corners too.
bool InsideGoldLine(const engine::Node& panel, glm::vec2 at) {
    // The line's inner edge in the picture: 13 of 400 across, 13 of 300 down, corners of radius 25.
    constexpr float kInX = 13.f / 400.f, kInY = 13.f / 300.f, kRadX = 25.f / 400.f, kRadY = 25.f / 300.f;
    glm::vec3 p[4];
    panel->require<engine::RectTransform>().worldCorners(p);
    const glm::vec2 lo(p[0]), size = glm::vec2(p[2]) - lo;
    const glm::vec2 in = size * glm::vec2(kInX, kInY), rad = size * glm::vec2(kRadX, kRadY);
    const glm::vec2 q = at - lo;
    if (q.x < in.x || q.y < in.y || q.x > size.x - in.x || q.y > size.y - in.y)
        return false;
    const glm::vec2 c(std::clamp(q.x, in.x + rad.x, size.x - in.x - rad.x),
                      std::clamp(q.y, in.y + rad.y, size.y - in.y - rad.y));
    const glm::vec2 d = (q - c) / rad;
    return glm::dot(d, d) <= 1.f;
}

// Every text and button of the end panels stands inside their gold line.
TEST_F(BattlePlay, EndPanelsKeepTheirTextsAndButtonsInsideTheGoldLine) {
    loadScene("SampleScene");
    run(2);
    for (const char* name : {"gameover", "congratulate", "tmAtackEnd"}) {
        SCOPED_TRACE(name);
        const engine::Node panel = findAny(name);
        ASSERT_TRUE(panel);
        panel->setActive(true);
        run(1);
        for (const engine::Node& part : panel->children()) {
            if (!part->get<engine::Text>() && !part->get<engine::Button>())
                continue;
            glm::vec3 c[4];
            part->require<engine::RectTransform>().worldCorners(c);
            for (const glm::vec3& corner : c)
                EXPECT_TRUE(InsideGoldLine(panel, glm::vec2(corner))) << part->name();
        }
    }
}

// A clear that captured the whole first wave shows its five cards in a row inside the gold line, their
// "new" badges too, none over another.
TEST_F(BattlePlay, FiveCapturesShowFiveCardsInsideTheClearPanel) {
    loadScene("SampleScene");
    run(2);
    game::bMain& m = battle();
    auto d = game::dData::MyLoad();
    for (std::size_t k = 1; k <= 5; ++k)
        m.getBugs.push_back(d->Master.at(k));
    for (const engine::Node& e : m.enemys)
        e->destroy();
    m.enemys.clear();
    run(100); // the clear, its panel and the cards: the fifth 3 s after
    const engine::Node panel = find("congratulate");
    ASSERT_TRUE(panel);
    const std::vector<engine::Node> cards = find("chars")->children();
    ASSERT_EQ(cards.size(), 5u);
    std::vector<std::pair<float, float>> spans; // x extent of each card's picture
    for (const engine::Node& card : cards) {
        for (const engine::Node& part : {card, card->findChild("new"), card->findChild("rare")}) {
            glm::vec3 c[4];
            part->require<engine::RectTransform>().worldCorners(c);
            for (const glm::vec3& corner : c)
                EXPECT_TRUE(InsideGoldLine(panel, glm::vec2(corner))) << part->name();
        }
        glm::vec3 c[4];
        card->require<engine::RectTransform>().worldCorners(c);
        spans.emplace_back(c[0].x, c[2].x);
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t k = 1; k < spans.size(); ++k)
        EXPECT_LE(spans[k - 1].second, spans[k].first) << "card " << k;
}

// Dropped items fall onto their spots and settle where the fighter can reach them: inside the walls,
// above the gauge, whichever way their bounce throws them.
TEST_F(BattlePlay, DroppedItemsSettleOnTheFieldAboveTheGauge) {
    loadScene("SampleScene");
    run(2);
    const engine::Node top = find("topobj");
    ASSERT_TRUE(top);
    struct Drop {
        engine::Node item, spot;
    };
    std::vector<Drop> drops;
    for (const engine::Node& spot : find("itemArea")->children())
        for (int k = 0; k < 8; ++k) { // the bounce's sideways throw is drawn at random
            engine::Node item = eng->instantiate(eng->resources().loadTemplate("Prefab/itemAtck"));
            item->setPosition(glm::vec3(spot->position().x, top->position().y, 0.f));
            item->requireScript<game::bItem>().trg = spot;
            drops.push_back({item, spot});
        }
    run(90);

    glm::vec3 gauge[4];
    find("pframe")->require<engine::RectTransform>().worldCorners(gauge);
    glm::vec3 view[4];
    find("LeftTop")->require<engine::RectTransform>().worldCorners(view);
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.spot->name());
        ASSERT_TRUE(d.item);
        EXPECT_EQ(d.item->requireScript<game::bItem>().step, 2) << "settled";
        const glm::vec3 at = d.item->position();
        const float r = d.item->require<engine::CircleCollider2D>().worldRadius();
        EXPECT_NEAR(at.y, d.spot->position().y, 1.f);
        EXPECT_GT(at.y - r, gauge[1].y) << "above the gauge";
        EXPECT_GE(at.x - r, view[0].x - 1e-4f) << "on screen";
        EXPECT_LE(at.x + r, view[2].x + 1e-4f) << "on screen";
        EXPECT_LE(at.y + r, find("wallT")->require<engine::BoxCollider2D>().worldCenter().y);
    }
}

// The game's assets as links in a folder of their own, less the listed files (paths below a root).
void mirrorWithout(const std::filesystem::path& from, const std::filesystem::path& to,
                   const std::set<std::string>& left) {
    namespace fs = std::filesystem;
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path rel = fs::relative(it->path(), from);
        if (left.count(rel.generic_string()))
            continue;
        if (it->is_directory())
            fs::create_directories(to / rel);
        else
            fs::create_symlink(it->path(), to / rel);
    }
}

class BattleWithPiecesMissing : public BattlePlay {
protected:
    engine::EngineConfig config() override {
        mirrorWithout(BUGSLING_ASSETS_DIR, assets.path(), {"Prefab/ef1.node.json", "Prefab/numb.node.json"});
        mirrorWithout(BUGSLING_GENERATED_DIR, generated.path(), {"Audio/com/doko.wav"});
        engine::EngineConfig c;
        c.assetRoots = {assets.path(), generated.path()};
        return c;
    }
    testsupport::TempDir assets{"bugsling-assets-less"};
    testsupport::TempDir generated{"bugsling-generated-less"};
};

TEST_F(BattleWithPiecesMissing, EachMissingPieceIsNamedInTheLogAndTheBattleGoesOn) {
    // A Rock fighter: its hits want "Prefab/ef1", every hit a damage number, most a "com/doko"; and
    // the combo text is gone.
    loadScene("SampleScene");
    run(5);
    find("player")->requireScript<game::bPlayer>().atack = 5000;
    find("hitcomb")->destroy();
    fight([] { return game::bMain::atackMode == game::bMain::BattleOver; }, 300.f);
    EXPECT_EQ(game::bMain::atackMode, game::bMain::BattleOver) << "after " << shots << " shots";
    EXPECT_TRUE(battle().enemys.empty());
    for (const char* part : {"\"Prefab/ef1\"", "\"Prefab/numb\"", "\"Audio/com/doko\""})
        EXPECT_TRUE(logged(engine::LogLevel::Warning, part)) << part;
}

} // namespace
