#include "scenes/mMain.h"

#include "battle/bMain.h"
#include "battle/bug_stats.h"
#include "behaviours/_BGM.h"
#include "behaviours/_BarCtrl.h"
#include "behaviours/_Button.h"
#include "data/dData.h"
#include "platform/compose/components.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace game {

float mMain::contYpos = 0.f;
std::map<int, int> mMain::StRanks;
int mMain::selStageBtn = 0;

namespace {

constexpr int kRanks = 6;
constexpr int kCards = 3;

// The scroll views under "LeftTop", by map (category 0 to 6).
const std::array<const char*, 7> kViews = {"MapScroll",       "MapScroll2",     "MapScroll3",
                                           "MapScrollSeig1",  "MapScrollSeig2", "MapScrollSeig3",
                                           "MapScrollSpecial"};

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int k = 0; k < n; ++k)
        out += s;
    return out;
}

void setText(engine::Node n, const std::string& text) {
    n->require<engine::Text>().text = text;
}

// A flag of the shared rank-clear list; a stage or rank the list does not hold reads as not cleared.
int clearFlag(const dData& d, int stIndex, int rank) {
    if (stIndex < 1 || static_cast<std::size_t>(stIndex) > d.ClierList.size())
        return 0;
    const auto& flags = d.ClierList[static_cast<std::size_t>(stIndex - 1)];
    if (rank < 1 || static_cast<std::size_t>(rank) > flags.size())
        return 0;
    return flags[static_cast<std::size_t>(rank - 1)];
}

} // namespace

bool mMain::RarityAdmitted(int stageCategory, float rare) {
    switch (stageCategory) {
    case 3:
        return !(rare > 3.f);
    case 4:
        return !(rare > 6.f || rare < 4.f);
    case 5:
        return !(rare < 7.f);
    default:
        return true;
    }
}

void mMain::Start2() {
    SetVersionInfo("versiontxt");
    FillScreen("jimen");
    GO(std::vector<std::string>{"LeftBottom", "StartPanel"})->setActive(false);
    // The scene decides which view shows first; the header names that one in the device's language
    // instead of keeping the scene's own text until a tab is tapped.
    for (std::size_t st = 0; st < kViews.size(); ++st)
        if (Node view = GO(std::vector<std::string>{"LeftTop", kViews[st]}); view && view->activeSelf()) {
            setText(GO("stagename"), *stageName(static_cast<int>(st)));
            break;
        }

    // First run: stage 1 of every map open and already shown, and the starter bug owned.
    if (db()->stageLst1.empty()) {
        auto d = db();
        for (auto* lst :
             {&d->stageLst1, &d->stageLst2, &d->stageLst3, &d->stageLst4, &d->stageLst5, &d->stageLst6}) {
            auto s = std::make_shared<StageInf>();
            s->status = 2;
            s->oneKill = 0;
            lst->push_back(std::move(s));
        }
        if (auto starter = d->BugInf("btl111"))
            starter->FLG = true;
        d->MySave();
        dData::MyLoad();
    }

    for (const char* view :
         {"MapScroll", "MapScrollSeig1", "MapScroll2", "MapScroll3", "MapScrollSeig2", "MapScrollSeig3"})
        SetDisplaySize(GO(std::vector<std::string>{"LeftTop", view}));

    if (contYpos != 0.f) {
        try {
            Node contents = GO("Contents");
            const glm::vec3 p = contents->position();
            contents->setPosition(glm::vec3(p.x, contYpos, 0.f));
        } catch (const std::exception&) {
            // The map simply starts unscrolled.
        }
    }

    // The tutorial hints only while the first map has a single open stage.
    if (db()->stageLst1.size() != 1)
        Active4T("help", false);

    Node gachaBadge = GO(std::vector<std::string>{"GachaBtn", "bikuri"});
    Node storeBadge = GO(std::vector<std::string>{"StoreBtn", "bikuri"});
    gachaBadge->setActive(false);
    storeBadge->setActive(false);
    const std::int64_t now = lc(engine().device().nowStamp());
    auto d = db();
    // The same tests as the advert buttons of the egg draw and the coin bonus.
    if (lc(d->AdmGachaDate) < now)
        gachaBadge->setActive(true);
    if (now >= lc(d->AdmCoinData))
        storeBadge->setActive(true);
}

std::optional<std::string> mMain::stageName(int st) {
    switch (st) {
    case 0:
        return Msg("_BTN5", "") + Msg("_BTN6", "");
    case 1:
        return Msg("_BTN7", "") + Msg("_BTN6", "");
    case 2:
        return Msg("_BTN8", "") + Msg("_BTN6", "");
    case 3:
        return Msg("_BTN9", "") + "①" + Msg("_BTN6", "");
    case 4:
        return Msg("_BTN9", "") + "②" + Msg("_BTN6", "");
    case 5:
        return Msg("_BTN9", "") + "③" + Msg("_BTN6", "");
    case 6: {
        // The tab's text may break its lines to fit the small tab; the header is one line.
        std::string name = Msg("_BTN10", "");
        name.erase(std::remove(name.begin(), name.end(), '\n'), name.end());
        return name;
    }
    default:
        return std::nullopt;
    }
}

void mMain::StageSelect(int st) {
    selStageBtn = st;
    SoundOn2("pichu");
    // The tabs stay above an open start panel; that panel belongs to a stage of the map being left,
    // and a start from it would play that stage under the new map's name.
    GO(std::vector<std::string>{"LeftBottom", "StartPanel"})->setActive(false);

    const std::optional<std::string> name = stageName(st);
    const bool known = name.has_value();
    if (known)
        setText(GO("stagename"), *name);

    for (const char* view : {"MapScroll", "MapScroll2", "MapScroll3", "MapScrollSeig1", "MapScrollSeig2",
                             "MapScrollSeig3", "MapScrollSpecial"})
        GO(std::vector<std::string>{"LeftTop", view})->setActive(false);
    if (known)
        GO(std::vector<std::string>{"LeftTop", kViews[static_cast<std::size_t>(st)]})->setActive(true);
}

void mMain::StartPanelOpen(int stIndex) {
    StartPanelOpen(0, stIndex);
}

void mMain::StartPanelTimeAtk() {
    StartPanelOpen(6, 1);
}

void mMain::StartPanelOpen(int stageCategory, int stIndex) {
    SelStIndex = stIndex;
    SoundOn2("pichu");
    Node panel = GO(std::vector<std::string>{"LeftBottom", "StartPanel"});
    if (panel->activeSelf()) {
        // A second tap on the stage closes the panel.
        panel->setActive(false);
        return;
    }
    panel->setActive(true);
    Node rankArea = GO(panel, {"StRankArea"});
    Node weekRank = GO(panel, {"weekRankPanel"});
    rankArea->setActive(true);
    weekRank->setActive(false);

    if (stageCategory == 6) {
        // Time attack has no rank choice; StageRank stays what the last stage panel made it.
        rankArea->setActive(false);
        weekRank->setActive(true);
    } else {
        Node heading = GO("_SYUTUGEK");
        switch (stageCategory) {
        case 3:
            setText(heading, Msg("SYUTV1", ""));
            SetColor(heading, "#FF0000", 1.f);
            break;
        case 4:
            setText(heading, Msg("SYUTV2", ""));
            SetColor(heading, "#FF0000", 1.f);
            break;
        case 5:
            setText(heading, Msg("SYUTV3", ""));
            SetColor(heading, "#FF0000", 1.f);
            break;
        default:
            setText(heading, Msg("_SYUTUGEK", ""));
            SetColor(heading, "#FFFFFF", 1.f);
            break;
        }
        auto it = StRanks.find(stIndex);
        StageRank = it != StRanks.end() ? it->second : 1;
        prepareRankButtons(stIndex);
    }

    fillCards(stageCategory);

    selStageCategory = stageCategory;
    selStageIndex = stIndex;
    if (db()->stageLst1.size() != 1)
        Active4T("help", false);
}

void mMain::prepareRankButtons(int stIndex) {
    Node panel = GO(std::vector<std::string>{"LeftBottom", "StartPanel"});
    std::vector<Node> buttons;
    for (int n = 1; n <= kRanks; ++n) {
        Node b = GO(panel, {"StRankArea", "StageRankBtn" + std::to_string(n)});
        GO(b, {"clear"})->setActive(false);
        b->require<engine::Button>().interactable = false;
        SetColor(b, "#FFFFFF", 1.f);
        setText(GO(b, {"rnkstar"}), repeat("★", n));
        buttons.push_back(b);
    }
    // Every rank up to the first uncleared one is open: rank n + 1 needs rank n cleared.
    auto d = db();
    for (int n = 1; n <= kRanks; ++n) {
        Node b = buttons[static_cast<std::size_t>(n - 1)];
        b->require<engine::Button>().interactable = true;
        if (n == StageRank)
            SetColor(b, "#FF0000", 1.f);
        const int flag = clearFlag(*d, stIndex, n);
        if (flag == 1)
            GO(b, {"clear"})->setActive(true);
        if (flag == 0)
            break;
    }
}

void mMain::fillCards(int stageCategory) {
    Node panel = GO(std::vector<std::string>{"LeftBottom", "StartPanel"});
    for (int k = 1; k <= kCards; ++k)
        GO(panel, {"cBton" + std::to_string(k)})->setActive(false);

    auto d = db();
    int k = 1;
    for (const auto& row : d->Master) {
        if (!row || row->slot == 0)
            continue;
        // Three cards: a fourth slotted row (only a damaged save holds one) has no card to go on.
        if (k > kCards)
            break;
        Node card = GO(panel, {"cBton" + std::to_string(k)});
        ++k;
        card->setActive(true);
        GO(card, {"face"})->require<engine::Image>().sprite = LoadSprite("cFace/" + row->IMG.value_or(""));
        setText(GO(card, {"name"}), Lan(row->TYPE_NAME.value_or(""), row->TYPE_NAME_EN.value_or("")));
        setText(GO(card, {"level"}), "Lv." + std::to_string(row->lvl));

        if (auto slice = TypeMarkSlice(row->BTL_TYPE))
            GO(card, {"gtyopa"})->require<engine::Image>().sprite = LoadSprite(TypeMarkSheet, *slice);

        auto& relay = card->requireScript<_Button>();
        relay.tObject = row;
        relay._dOnClick = [self = node()](const std::any& o) {
            if (engine::SceneNode* n = self.get())
                if (auto* s = n->script<mMain>())
                    s->BattleStart(o);
        };

        const float rare = ic(row->RARE);
        std::string stars;
        for (int r = 0; static_cast<float>(r) < rare; ++r)
            stars += "☆";
        setText(GO(card, {"rare"}), stars);

        const int atk = BugAttack(*row);
        const int life = static_cast<int>(BugLife(*row));
        setText(GO(card, {"atkval"}), Kanma(atk));
        setText(GO(card, {"lifeval"}), Kanma(life));
        // Each bar is its share of its frame (130 x 33): life of 30000, attack of 3000, unclamped.
        GO(card, {"lifbarbg", "lifbar"})->requireScript<_BarCtrl>().Set(30000.f, static_cast<float>(life));
        GO(card, {"atkbarbg", "atkbar"})->requireScript<_BarCtrl>().Set(3000.f, static_cast<float>(atk));

        card->require<engine::Button>().interactable = RarityAdmitted(stageCategory, rare);
    }
}

void mMain::RankButtonClick(int rank) {
    StRanks[SelStIndex] = rank;
    GO(std::vector<std::string>{"LeftBottom", "StartPanel"})->setActive(false);
    StartPanelOpen(selStageCategory, SelStIndex);
}

void mMain::BattleStart(const std::any& obj) {
    if (Node contents = GO("Contents"))
        contYpos = contents->position().y;

    const auto* row = std::any_cast<std::shared_ptr<BugInfo>>(&obj);
    if (!row || !*row) {
        engine::Log::warning("mMain: a card without a bug cannot start a battle");
        return;
    }
    if (!RarityAdmitted(selStageCategory, ic((*row)->RARE))) {
        SoundOn2("bu");
        return;
    }

    bMain::mb = *row;
    bMain::StageIdx = selStageIndex;
    bMain::StageCategory = selStageCategory;
    bMain::StRank = StageRank;

    // The menu music ends here; the next music keeper is the one that persists.
    if (Node bgm = GO("_BGM"))
        bgm->destroy();
    SoundOn2("fue");
    GO(std::vector<std::string>{"Canvas", "battstargcom"})->setActive(true);
    _BGM::DontDestroyEnabled = true;
    LoadScene("junbi");
}

} // namespace game
