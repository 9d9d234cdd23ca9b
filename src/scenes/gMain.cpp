/*
 * Runs the egg draw from payment to result cards. GachaStart checks the price, picks bugs from a
 * weighted pool, stores them through a second freshly loaded save object and then lays out the
 * eggs; AdmReward takes the same path at a price of 0. Timers show each egg and later open it, and
 * Update2 waits until the eggs list is empty before CharOpen builds the cards. DumyDB keeps the
 * save as it stood before the draw, so the cards can tell a new bug from a further copy.
 */
#include "scenes/gMain.h"

#include "behaviours/_Animation.h"
#include "data/BugInfo.h"
#include "data/dData.h"
#include "platform/compose/components.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "records/rRankingControl.h"
#include "scenes/gEgg.h"
#include "scenes/mStatusBar.h"
#include "services/RewordControl.h"
#include "services/ad_support.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace game {

namespace {
constexpr std::int64_t kAdvertCoolDownSeconds = 60 * 60;
constexpr float kEggInterval = 0.1f; // one egg after the other
constexpr float kHatchDelay = 1.5f;  // from its appearance to its hatching
constexpr float kFirstCard = 2.f;    // the result panel settles before the cards come
constexpr float kCardInterval = 0.2f;
constexpr int kCardColumns = 4;

const std::vector<std::string> kStartPanel = {"LeftTop", "StartPanel"};
const std::vector<std::string> kResultPanel = {"LeftTop", "congratulate"};
} // namespace

std::function<void(const dData&)> gMain::StoreDraw = [](const dData& d) { d.MySave(); };

long long gMain::DrawCost(int cnt) {
    if (cnt == 0)
        return 0;
    return cnt == 11 ? 3000 : 300;
}

// A uniform pick from the pool gives the weighting, since each bug is repeated by its weight:
// rarity 4 fills 36 slots, rarity 9 one. The slots of a bug share one row object.
std::vector<gMain::Row> gMain::BuildPool(const std::vector<Row>& master) {
    std::vector<Row> pool;
    for (const Row& b : master) {
        if (!b)
            continue;
        const float rare = ic(b->RARE);
        // The negated test drops a NaN as well, which must not reach the integer cast below.
        if (!(rare > 3.f))
            continue;
        // The fraction is cut off before squaring: 6.5 leaves 3.5, counts as 3 and gets 9 slots,
        // while 9.5 comes to 0 and is left out.
        const long long w = static_cast<long long>(std::trunc(10.f - rare));
        const long long n = w * w;
        if (n < 1)
            continue;
        pool.insert(pool.end(), static_cast<size_t>(n), b);
    }
    return pool;
}

// Changes the object in memory; checking the coins beforehand and storing afterwards are the
// caller's part. An eleven-egg draw raises gachaCount by one, not eleven.
void gMain::ApplyDraw(dData& d, const std::vector<Row>& drawn, long long cost) {
    d.Gain(drawn);
    d.gachaCount += 1;
    d.coin = static_cast<int>(d.coin - cost);
}

// CountCopy runs first so that the bar shows the state after this copy. Call this once per drawn
// copy, in draw order, because each call builds on the one before.
gMain::Card gMain::NextCard(BugInfo& r) {
    const CopyCount copy = CountCopy(r);
    // A level whose countdown base is 0 has nothing left to fill: show the bar full, not NaN.
    return Card{copy.isNew, copy.lvUp, LevelBarFill(r).value_or(1.f)};
}

// Equal stamps still count as closed. The fixed-width stamp, largest unit first, makes numeric
// order the same as time order.
bool gMain::AdmReady(const std::string& stamp, const std::string& nowStamp) {
    return lc(stamp) < lc(nowStamp);
}

std::string gMain::EggSprite(float rare) {
    if (rare >= 9.f)
        return "Sprites/gacha/egg4";
    if (rare >= 8.f)
        return "Sprites/gacha/egg3";
    if (rare >= 6.f)
        return "Sprites/gacha/egg2";
    return "Sprites/gacha/egg1";
}

void gMain::Start2() {
    FillScreen(GO("jimen2"));
    if (Node result = GO(kResultPanel))
        result->setActive(false);
    AdmCheck();
}

void gMain::Update2() {
    // An egg whose node went some other way than opening must not hold the result back forever.
    std::erase_if(eggs, [](const Node& e) { return !e; });
    // Start keeps the empty list before the first draw from counting as finished, and Complete
    // lets CharOpen run once per draw.
    if (Start && eggs.empty() && !Complete) {
        Complete = true;
        CharOpen();
    }
}

// Readiness is sampled at scene start, after a reward and when the results open; Update2 does not
// repeat it.
void gMain::AdmCheck() {
    const bool ready = AdmReady(db()->AdmGachaDate, engine().device().nowStamp());
    for (const auto& panel : {kStartPanel, kResultPanel}) {
        std::vector<std::string> path = panel;
        path.push_back("AdmButton");
        if (Node b = GO(path))
            if (auto* button = b->get<engine::Button>())
                button->interactable = ready;
    }
}

void gMain::AdmStart() {
    RewordControl::Offer(*this, &gMain::AdmReward);
}

void gMain::AdmReward() {
    auto d = db();
    // Saved before the draw, because GachaStart works on save objects it loads afresh.
    d->AdmGachaDate =
        engine::Device::formatStamp(ads::AddSeconds(engine().device().now(), kAdvertCoolDownSeconds));
    d->MySave();
    AdmCheck();
    GachaStart(0);
}

void gMain::GachaStart(int cnt) {
    // Stays as it was before the draw: the paid changes go to the separate object loaded further
    // down, and CharOpen later counts the copies on this one.
    DumyDB = dData::MyLoadNew();
    const long long cost = DrawCost(cnt);
    if (DumyDB->coin < cost) {
        SoundOn2("bu");
        return;
    }

    const std::vector<Node> spots = GetMyChildOnly(GO("enemyArea"));
    std::vector<Row> pool = BuildPool(DumyDB->Master);
    if (spots.empty() || pool.empty()) {
        engine::Log::error(spots.empty()
                               ? "gacha: no egg spot under \"enemyArea\"; nothing drawn, no coins spent"
                               : "gacha: no bug of rarity 4 to 9 in the master table; nothing drawn, "
                                 "no coins spent");
        SoundOn2("bu");
        return;
    }

    // The random draws come in a fixed order, egg by egg: the bug, the spot, then x and y around it.
    struct Drawn {
        Row bug;
        glm::vec3 pos;
    };
    engine::Device& dev = engine().device();
    std::vector<Drawn> drawn;
    std::vector<Row> rows;
    const int n = EggCount(cnt);
    for (int i = 0; i < n; ++i) {
        Row bug = pool[static_cast<size_t>(dev.range(0, static_cast<int>(pool.size())))];
        const Node& spot = spots[static_cast<size_t>(dev.range(0, static_cast<int>(spots.size())))];
        const float x = dev.range(-0.1f, 0.1f);
        const float y = dev.range(-0.1f, 0.1f);
        const glm::vec3 at = spot->position();
        drawn.push_back({bug, glm::vec3(at.x + x, at.y + y, 0.f)});
        rows.push_back(bug);
    }

    // Stored before any egg exists: leaving the scene mid-draw loses nothing, and a draw that cannot
    // be stored spends and shows nothing.
    auto d = dData::MyLoadNew();
    ApplyDraw(*d, rows, cost);
    try {
        StoreDraw(*d);
    } catch (const std::exception& e) {
        dData::_LoadGObj = nullptr; // the changed object must not be read back as the player's
        engine::Log::error(std::string("gacha: the draw could not be stored (") + e.what() +
                           "); nothing drawn, no coins spent");
        SoundOn2("bu");
        return;
    }

    SoundOn2("coin2");
    if (Node panel = GO(kStartPanel))
        panel->setActive(false);
    bugList = std::move(pool);
    gachaList = rows;
    for (int i = 0; i < n; ++i) {
        Node egg = Copy("Prefab/egg");
        egg->setPosition(drawn[static_cast<size_t>(i)].pos);
        // Listed while still hidden, so Update2 cannot find the list empty before the later eggs
        // have appeared.
        eggs.push_back(egg);
        if (auto* g = egg->script<gEgg>())
            g->bi = drawn[static_cast<size_t>(i)].bug;
        if (auto* sr = egg->get<engine::SpriteRenderer>())
            sr->sprite = LoadSprite(EggSprite(ic(drawn[static_cast<size_t>(i)].bug->RARE)));
        egg->setActive(false);
        AddTimerAction([this, egg] { eggAppear(egg); }, static_cast<float>(i) * kEggInterval);
    }
    Start = true;
    Complete = false;
    if (Node result = GO(kResultPanel))
        result->setActive(false);

    if (Node bar = GO("stbar"))
        if (auto* s = bar->script<mStatusBar>())
            s->Reflesh();

    // Read after storing, so a gachaCount raised from 0 to 1 by this draw already reaches record
    // 4. The zeros passed below keep the coin, battle and stage groups from opening anything.
    auto stored = db();
    int mcnt = 0, mlvl = 0;
    stored->OwnedStats(mcnt, mlvl);
    if (Node j = GO("objJisseki"))
        if (auto* r = j->script<rRankingControl>())
            r->CheckJisseki(0, 0, stored->gachaCount, mcnt, mlvl, 0, 0);
}

void gMain::eggAppear(Node egg) {
    if (!egg || egg->destroyQueued())
        return;
    egg->setActive(true);
    Node smoke = Copy("Sprites/effect/kemuriAnim");
    smoke->setPosition(egg->position());
    SoundOn2("kyrin");
    AddTimerAction(
        [egg] {
            // An egg the slingshot bug opened is gone (or going) by now.
            if (egg && !egg->destroyQueued())
                if (auto* g = egg->script<gEgg>())
                    g->Open();
        },
        kHatchDelay);
}

void gMain::CharOpen() {
    Node result = GO(kResultPanel);
    if (result)
        result->setActive(true);
    AdmCheck();
    std::vector<std::string> charsPath = kResultPanel;
    charsPath.push_back("chars");
    DeleteChild(GO(charsPath));

    int k = 0;
    for (const Row& bug : gachaList) {
        ++k;
        // A bug absent from the snapshot gets no card, yet k has moved on, so its place in the
        // grid stays empty.
        Row row = DumyDB && bug ? DumyDB->BugInf(bug->IMG.value_or("")) : nullptr;
        if (!row)
            continue;
        // Computed now, in draw order, not when the timer fires: the first copy of an unowned bug
        // is marked new, a second one counts as a further copy. k starts at 1, so cards come after
        // 2.2 s, 2.4 s and so on.
        const Card card = NextCard(*row);
        AddTimerAction([this, bug, card, k] { showCard(bug, card, k); },
                       kFirstCard + kCardInterval * static_cast<float>(k));
    }
}

void gMain::showCard(const Row& bug, const Card& card, int k) {
    std::vector<std::string> charsPath = kResultPanel;
    charsPath.push_back("chars");
    Node chars = GO(charsPath);
    if (!chars)
        return;
    Node c = Copy("Prefab/getchar", chars);
    Log(c->name());
    ShowBugFrames(*this, c, bug->IMG.value_or(""));
    if (Node m = c->findChild("new"))
        m->setActive(card.isNew);
    if (Node m = c->findChild("LVUP"))
        m->setActive(card.lvUp);
    if (Node b = c->findChild("bar"))
        if (auto* rt = b->get<engine::RectTransform>())
            rt->setSize({card.bar * 100.f, 7.f});
    if (Node r = c->findChild("rare"))
        if (auto* t = r->get<engine::Text>()) {
            std::string stars;
            const float rare = ic(bug->RARE);
            // A fractional rarity rounds up: 4.5 gives five stars.
            for (int i = 0; static_cast<float>(i) < rare; ++i)
                stars += "★";
            t->text = stars;
        }
    placeCard(c, chars, k - 1, static_cast<int>(gachaList.size()));
    SoundOn2("pichu");
}

void gMain::placeCard(Node card, Node chars, int index, int total) {
    auto* rt = card->get<engine::RectTransform>();
    auto* area = chars->get<engine::RectTransform>();
    if (!rt || !area)
        return;
    // Rows of four from the top, the last row centred; a card wider than its cell is shrunk to fit.
    const glm::vec2 box = area->size();
    const glm::vec2 cardSize = rt->size();
    const float cellW = box.x / kCardColumns;
    // Leaves 16 units between neighbours: in a cell 100 wide, a card 120 wide shrinks to 84 / 120
    // = 0.7. A width of 0 keeps scale 1 and avoids dividing by zero.
    const float scale = cardSize.x > 0.f ? std::min(1.f, (cellW - 16.f) / cardSize.x) : 1.f;
    // The rarity line stands above the picture and the level bar below it.
    const float cellH = (cardSize.y + 70.f) * scale;
    const int row = index / kCardColumns;
    const int col = index % kCardColumns;
    // With 11 cards, index 8 falls in row 2, where 11 - 8 = 3 cards remain; their x offsets are
    // -1, 0 and 1 cells, against -1.5 to 1.5 in a full row.
    const int inRow = std::min(kCardColumns, total - row * kCardColumns);
    rt->anchorMin = rt->anchorMax = {0.5f, 1.f};
    rt->setAnchoredPosition({(static_cast<float>(col) - static_cast<float>(inRow - 1) * 0.5f) * cellW,
                             -cellH * (static_cast<float>(row) + 0.5f)});
    card->setLocalScale(glm::vec3(scale, scale, 1.f));
}

} // namespace game
