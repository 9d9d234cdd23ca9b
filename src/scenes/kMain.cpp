/*
 * Builds the bug list from the saved master rows and keeps a detail panel in step with it. CharSet
 * redraws everything; Start2, Sort, LevelUp and SetWaku all end up in it. Each card's button
 * carries a CardEntry to CharClick, which fills the panel and remembers the bug in selMybug for
 * SetWaku and in _bi for LevelUp, so those two do nothing before a first click. Both change the
 * master rows, save, and only then redraw.
 */
#include "scenes/kMain.h"

#include "battle/bug_stats.h"
#include "behaviours/OneFlash.h"
#include "behaviours/_Animation.h"
#include "behaviours/_Button.h"
#include "data/BugInfo.h"
#include "data/dData.h"
#include "platform/compose/components.h"
#include "platform/core/engine.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

namespace game {

namespace {
// placeCard treats column 1 as the middle, which fits three columns only, so the two must change
// together.
constexpr int kCardsPerRow = 3;
constexpr float kCardGap = 20.f; // between the cards of a row
// Width of the level bar at a fill of 1; CharClick scales it down from here.
constexpr float kBarWidth = 150.f;
constexpr float kBarHeight = 20.f;

engine::Text* textOf(const engine::Node& n) {
    return n ? n->get<engine::Text>() : nullptr;
}

// The coin count is set again four times a second: it is written only when it differs, so the
// list at rest is not drawn anew for it.
void setText(const engine::Node& n, const std::string& s) {
    if (const auto* now = n ? n->peek<engine::Text>() : nullptr; now && now->text == s)
        return;
    // A missing node or one without a Text is passed over, so callers can hand in the result of GO
    // unchecked.
    if (auto* t = textOf(n))
        t->text = s;
}

using Row = std::shared_ptr<BugInfo>;

// Descending and stable: rows with equal keys keep the table's order.
template <class Key> void sortDescending(std::vector<Row>& rows, Key key) {
    // The operands are swapped to get descending order; the comparison stays a strict less-than,
    // which std::stable_sort requires.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return key(*b) < key(*a); });
}
} // namespace

// --- start and the coin balance -----------------------------------------------------------------------

void kMain::Start2() {
    FillScreen("jimen2");
    if (Node panel = GO(std::vector<std::string>{"LeftTop", "charPanel"}))
        panel->setActive(false);
    CharSet();
    if (Node view = GO("ScrollView"))
        SetDisplaySize(view, 1.6f);
    TimeUpdate();
}

// LevelUp does not write the balance itself; the lower amount appears the next time this runs.
void kMain::TimeUpdate() {
    setText(GO(std::vector<std::string>{"stbar", "Coins"}), Kanma(db()->coin));
}

// --- the list -----------------------------------------------------------------------------------------

long long kMain::LevelCost(const BugInfo& b) {
    // In 64 bits: there is no level limit, and the price must not wrap into something payable.
    return static_cast<long long>(b.lvl) * ii(b.RARE) * 50;
}

std::string kMain::stars(const BugInfo& b) {
    std::string s;
    // A fraction counts as a further star: 2.5 lets i = 0, 1 and 2 through and gives three. Zero
    // gives an empty string.
    const float rare = ic(b.RARE);
    for (int i = 0; static_cast<float>(i) < rare; ++i)
        s += "★";
    return s;
}

void kMain::setTypeMark(Node mark, const BugInfo& b) {
    if (!mark)
        return;
    auto slice = TypeMarkSlice(b.BTL_TYPE);
    if (!slice)
        return;
    if (auto* img = mark->get<engine::Image>())
        img->sprite = LoadSprite(TypeMarkSheet, *slice);
}

// The key stays in the member, so the redraws after a level-up or a slot change keep the player's
// order.
void kMain::Sort(int i) {
    sorting = i;
    CharSet();
}

void kMain::CharSet() {
    // The old entries point at cards that DeleteChild is about to remove, so the map is emptied
    // here and refilled along with the new cards.
    bkLst = {};
    SoundOn2("pichu");
    Node content = GO("Content");
    DeleteChild(content);

    auto d = db();
    // A separate list of shared pointers: sorting it leaves the order of Master alone, while the
    // values written below land in the master rows themselves.
    std::vector<Row> rows;
    rows.reserve(d->Master.size());
    for (const Row& b : d->Master) {
        if (!b)
            continue;
        // These must be set before the switch, since keys 2 to 4 read them. Life loses its
        // fraction here, so 99.2 and 99.8 tie and keep table order.
        b->prmAtk = BugAttack(*b);
        b->prmLife = static_cast<int>(BugLife(*b));
        b->prmWait = PlayerMass(*b);
        rows.push_back(b);
    }

    switch (sorting) {
    case 1:
        sortDescending(rows, [](const BugInfo& b) { return b.lvl; });
        break;
    case 2:
        sortDescending(rows, [](const BugInfo& b) { return b.prmAtk; });
        break;
    case 3:
        sortDescending(rows, [](const BugInfo& b) { return b.prmLife; });
        break;
    case 4:
        sortDescending(rows, [](const BugInfo& b) { return b.prmWait; });
        break;
    case 5:
        sortDescending(rows, [](const BugInfo& b) { return b.BTL_TYPE; });
        break;
    default:
        break;
    }

    // Slotted bugs go to the head one by one, so they end up in the reverse of their sorted order.
    std::vector<Row> ordered;
    ordered.reserve(rows.size());
    // With B and D slotted, the sorted order A, B, C, D becomes D, B, A, C.
    for (const Row& b : rows) {
        if (b->slot != 0)
            ordered.insert(ordered.begin(), b);
        else
            ordered.push_back(b);
    }

    // Indexed by slot number, so element 0 stays unused.
    bool slotFilled[4] = {false, false, false, false};
    Node row;
    int count = 0;
    int rowCount = 0;
    for (const Row& b : ordered) {
        // Skipped before count moves on, so bugs not owned leave no gaps in the rows.
        if (!b->FLG)
            continue;
        // Opens a row at counts 0, 3, 6 and so on. Seven bugs fill rows 0 to 2, the tail becomes
        // row 3, and the content is sized for four.
        if (count % kCardsPerRow == 0) {
            row = Copy("Prefab/charBar", content);
            DeleteChild(row);
            placeRow(row, rowCount++);
        }
        Node card = Copy("Prefab/charBarBtn", row);
        placeCard(card, count % kCardsPerRow);
        fillCard(card, *b);

        CardEntry entry{card, b};
        // LevelUp finds the redrawn card through this key. Rows without a TYPE_ID share the empty
        // key, where the last one stays.
        bkLst[b->TYPE_ID.value_or("")] = entry;
        if (auto* btn = card->script<_Button>()) {
            btn->tObject = entry;
            btn->_dOnClick = [this](const std::any& o) { CharClick(o); };
        }
        // The range check also guards the slotFilled index. A slot number outside 1 to 3 still
        // puts the card at the head with a red frame, but gets no panel copy.
        if (b->slot >= 1 && b->slot <= 3) {
            copyToSlotPanel(card, entry, b->slot);
            slotFilled[b->slot] = true;
        }
        ++count;
    }

    // The list always ends with an empty row, so the last cards can scroll clear of the bottom edge.
    Node tail = Copy("Prefab/charBar", content);
    DeleteChild(tail);
    const float rowHeight = placeRow(tail, rowCount++);
    sizeContent(rowCount, rowHeight);

    // Clears what an earlier run left in a slot that no bug holds now.
    for (int n = 1; n <= 3; ++n)
        if (!slotFilled[n])
            DeleteChild(GO("SetPn" + std::to_string(n)));
}

void kMain::fillCard(Node card, const BugInfo& b) {
    const std::string img = b.IMG.value_or("");
    if (auto* face = GO(card, {"face"})->get<engine::Image>())
        face->sprite = LoadSprite("cFace/" + img);
    setText(GO(card, {"rare"}), stars(b));
    Node waku = GO(card, {"waku"});
    SetColor(waku, "#FFFFFF", 1.f);
    if (b.slot != 0)
        SetColor(waku, "#FF0000", 1.f);
    setText(GO(card, {"lvl"}), "Lv." + std::to_string(b.lvl));
    setTypeMark(GO(card, {"gutyokipa"}), b);
}

// Clones the finished card into its slot panel, so it has to run after fillCard.
void kMain::copyToSlotPanel(Node card, const CardEntry& entry, int slot) {
    Node panel = GO("SetPn" + std::to_string(slot));
    if (!panel)
        return;
    DeleteChild(panel);
    Node copy = engine().instantiate(card, panel, glm::vec3(0.f));
    copy->setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    if (Node waku = copy->findChild("waku"))
        waku->setActive(false);
    if (auto* btn = copy->script<_Button>()) {
        btn->tObject = entry;
        btn->_dOnClick = [this](const std::any& o) { CharClick(o); };
    }
    // The clone comes from a card that placeCard shifted by its column; in the slot panel it
    // belongs in the centre.
    if (auto* rt = copy->get<engine::RectTransform>()) {
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
        rt->setAnchoredPosition({0.f, 0.f});
    }
}

float kMain::placeRow(Node row, int rowIndex) {
    auto* rt = row ? row->get<engine::RectTransform>() : nullptr;
    if (!rt)
        return 0.f;
    rt->anchorMin = {0.f, 1.f};
    rt->anchorMax = {1.f, 1.f};
    rt->pivot = {0.5f, 1.f};
    const float h = rt->size().y;
    // The anchor is the top edge and y grows upwards, so rows go negative: at a height of 200, row
    // 2 sits at -400.
    rt->setAnchoredPosition({0.f, -h * static_cast<float>(rowIndex)});
    return h;
}

void kMain::placeCard(Node card, int column) {
    auto* rt = card ? card->get<engine::RectTransform>() : nullptr;
    if (!rt)
        return;
    const float step = rt->size().x + kCardGap;
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    // With cards 180 wide the step is 200, and columns 0, 1 and 2 land at -200, 0 and 200.
    rt->setAnchoredPosition({(static_cast<float>(column) - 1.f) * step, 0.f});
}

void kMain::sizeContent(int rows, float rowHeight) {
    Node content = GO("Content");
    auto* rt = content ? content->get<engine::RectTransform>() : nullptr;
    if (!rt)
        return;
    rt->setHeight(rowHeight * static_cast<float>(rows));
}

// --- the detail panel ---------------------------------------------------------------------------------

void kMain::CharClick(const std::any& obj) {
    // The pointer form of any_cast gives null for a wrong type instead of throwing. The panel then
    // still opens with its slot labels, but the bug chosen before stays selected.
    const auto* entry = std::any_cast<CardEntry>(&obj);
    _obj = obj;
    SoundOn2("pichu");
    if (Node panel = GO(std::vector<std::string>{"LeftTop", "charPanel"}))
        panel->setActive(true);

    static const char* const digits[] = {"１", "２", "３"};
    for (int n = 0; n < 3; ++n)
        setText(GO("STB" + std::to_string(n + 1)), Msg("SYUTWV", "") + digits[n]);

    if (!entry || !entry->bug)
        return;

    // The old mark goes off before the new one comes on, so a second click on the same card leaves
    // it marked. For a click in a slot panel, entry->card is still the card in the list.
    if (backBtn)
        if (Node sel = backBtn->findChild("selWak"))
            sel->setActive(false);
    backBtn = entry->card;
    if (backBtn)
        if (Node sel = backBtn->findChild("selWak"))
            sel->setActive(true);

    selMybug = entry->bug;
    const BugInfo& b = *entry->bug;
    const std::string img = b.IMG.value_or("");

    setTypeMark(GO(std::vector<std::string>{"charPanel", "gutyokipa"}), b);
    setText(GO(std::vector<std::string>{"charPanel", "name"}),
            Lan(b.TYPE_NAME.value_or(""), b.TYPE_NAME_EN.value_or("")));
    setText(GO(std::vector<std::string>{"charPanel", "rare"}), stars(b));
    setText(GO(std::vector<std::string>{"charPanel", "lvl"}), "Lv." + std::to_string(b.lvl));
    setText(GO(std::vector<std::string>{"charPanel", "life"}), Kanma(static_cast<int>(BugLife(b))));
    setText(GO(std::vector<std::string>{"charPanel", "attack"}), Kanma(BugAttack(b)));
    if (Node face = GO(std::vector<std::string>{"charPanel", "face"})) {
        const std::string f1 = "cAmin/" + img + "_001";
        const std::string f2 = "cAmin/" + img + "_002";
        if (auto* image = face->get<engine::Image>())
            image->sprite = LoadSprite(f1);
        if (auto* anim = face->script<_Animation>()) {
            // Grows a short list so that indices 0 and 1 exist; a longer one keeps its further
            // frames.
            if (anim->sprites.size() < 2)
                anim->sprites.resize(2);
            anim->sprites[0] = LoadSprite(f1);
            anim->sprites[1] = LoadSprite(f2);
        }
    }

    if (Node bar = GO(std::vector<std::string>{"charPanel", "bar"}))
        if (auto* rt = bar->get<engine::RectTransform>()) {
            // A zero base (a damaged save) would give an infinite width; show an empty bar instead.
            rt->setSize({kBarWidth * LevelBarFill(b).value_or(0.f), kBarHeight});
        }

    setText(GO(std::vector<std::string>{"charPanel", "weight"}), Kanma(PlayerMass(b)));
    // A bug of level 4 and rarity 3 costs 4 x 3 x 50 = 600. The cap at INT_MAX is for display
    // only; LevelUp compares the full 64-bit price.
    const long long cost = LevelCost(b);
    setText(GO(std::vector<std::string>{"LvlBtn", "buycoin"}),
            Kanma(static_cast<int>(std::min<long long>(cost, INT_MAX))));
    _bi = entry->bug;
}

void kMain::LevelUp() {
    if (!_bi)
        return;
    const long long cost = LevelCost(*_bi);
    auto d = db();
    // A balance equal to the price is enough.
    if (d->coin < cost) {
        SoundOn2("bu");
        return;
    }
    // Matched by TYPE_ID and not by pointer: saving drops the cached data, so _bi may belong to an
    // older object than the one db() returns now.
    const auto it = std::find_if(d->Master.begin(), d->Master.end(),
                                 [&](const Row& r) { return r && r->TYPE_ID == _bi->TYPE_ID; });
    // The shown bug always comes from the stored master; should it be missing, nothing is paid.
    if (it == d->Master.end())
        return;
    (*it)->lvl += 1;
    // The cast cannot cut the price short, because the check above proved it no greater than the
    // balance. Level and coins change before the one save, so they are stored together.
    d->coin -= static_cast<int>(cost);
    d->MySave();

    SoundOn2("coin2");
    if (Node flash = GO("OneFlash"))
        if (auto* f = flash->script<OneFlash>())
            f->Set(1.f);

    const std::string typeId = _bi->TYPE_ID.value_or("");
    // The redraw replaces all cards and entries, so the click is repeated on the new entry. That
    // shows the new level and price, 750 after the 600 above, and points _bi at the current row.
    CharSet();
    if (auto e = bkLst.find(typeId); e != bkLst.end())
        CharClick(std::any(e->second));
}

void kMain::SetWaku(int idx) {
    if (!selMybug)
        return;
    SoundOn2("pichu");
    auto d = db();
    for (const Row& r : d->Master) {
        if (!r)
            continue;
        // Freeing comes before assigning, so a bug already in slot idx is cleared and then put
        // back. Moving a bug from slot 3 to 1 sends the holder of 1 to 0 and leaves 3 empty.
        if (r->slot == idx)
            r->slot = 0;
        if (r->IMG == selMybug->IMG)
            r->slot = idx;
    }
    d->MySave();
    CharSet();
}

} // namespace game
