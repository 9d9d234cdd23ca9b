// The end of a battle: the captured-bug cards, the clear with its rewards, the doubled coins and the
// time-attack end.
#include "battle/bMain.h"

#include "battle/battle_nodes.h"
#include "behaviours/_Animation.h"
#include "behaviours/_NbCountUp.h"
#include "data/BugInfo.h"
#include "data/dData.h"
#include "platform/ads/ads_service.h"
#include "platform/compose/components.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "records/rRankingControl.h"
#include "services/RewordControl.h"

#include <algorithm>
#include <exception>
#include <string>

namespace game {

namespace {

constexpr float kCardsFrom = 2.f;  // the first card shows 2 s + one step after the clear
constexpr float kCardStep = 0.2f;  // then one card every 0.2 s
constexpr float kScoreDelay = 2.f; // the time-attack score panel follows its end after 2 s
constexpr float kBarWidth = 100.f;
constexpr float kBarHeight = 7.f;
// Cards are laid out in rows under "chars", centred, left to right and then downwards.
// Five cards of 180 at 0.8 with their badges fit the 820 of "chars", inside the panel's gold line.
constexpr int kCardsPerRow = 5;
constexpr float kCardScale = 0.8f;
constexpr float kCardPitchX = 160.f;
constexpr float kCardPitchY = 230.f;

// What one card shows, fixed when the cards are computed.
struct Card {
    std::string img;
    std::string rare;
    bool nw = false;
    bool lvUp = false;
    float w = 0.f;
};

std::string clearFlagsText(const std::vector<std::vector<int>>& list) {
    std::string s;
    for (const auto& flags : list) {
        if (!s.empty())
            s += " | ";
        for (std::size_t r = 0; r < flags.size(); ++r)
            s += (r ? "," : "") + std::to_string(flags[r]);
    }
    return s;
}

// Stores the save object. The settings store keeps what it is given even when its file cannot be
// written (it tries again at the end of every frame), so a failure here is one of making the stored
// text; then the setting keeps its old text and this object stays the cached one, rewards and all,
// so the next store of anyone carries them.
void storeKeeping(const std::shared_ptr<dData>& d) {
    try {
        d->MySave();
    } catch (const std::exception& e) {
        engine::Log::error(std::string("the save data could not be stored; kept for the next store: ") +
                           e.what());
        dData::_LoadGObj = d;
    }
}

// One card under "LeftTop" / "congratulate" / "chars"; `count` cards in all lay out the rows.
void ShowCard(bMain& m, const Card& c, int index, int count) {
    engine::Node chars = m.GO(battle::Path{"LeftTop", "congratulate", "chars"});
    if (!chars)
        throw engine::MissingNodeError("battle: no node \"LeftTop/congratulate/chars\" for the cards");
    engine::Node card = m.Copy("Prefab/getchar", chars);
    engine::Log::info(card->name());

    const Base::Sprite first = m.LoadSprite("cAmin/" + c.img + "_001");
    card->require<engine::Image>().sprite = first;
    if (auto* anim = card->script<_Animation>())
        anim->sprites = {first, m.LoadSprite("cAmin/" + c.img + "_002")};

    if (c.nw)
        m.GO(card, {"new"})->setActive(true);
    if (c.lvUp)
        m.GO(card, {"LVUP"})->setActive(true);
    m.GO(card, {"bar"})->require<engine::RectTransform>().sizeDelta = glm::vec2(c.w * kBarWidth, kBarHeight);
    m.GO(card, {"rare"})->require<engine::Text>().text = c.rare;

    // Rows of five, each row centred on "chars".
    const int row = index / kCardsPerRow;
    const int col = index % kCardsPerRow;
    const int inRow = std::min(kCardsPerRow, count - row * kCardsPerRow);
    const float x =
        (static_cast<float>(col) - static_cast<float>(std::max(inRow, 1) - 1) / 2.f) * kCardPitchX;
    card->setLocalScale(card->localScale() * kCardScale);
    card->require<engine::RectTransform>().setAnchoredPosition(
        glm::vec2(x, -kCardPitchY * static_cast<float>(row)));
}

} // namespace

void bMain::CharOpen() {
    // A fresh read of what is stored, used for the cards only. It is taken out of the cache at once:
    // the cards raise levels and mark bugs owned by their own rule, and a store by anyone before the
    // clear (leaving for the map in these two seconds) must not write that copy.
    auto copy = dData::MyLoadNew();
    dData::_LoadGObj = nullptr;

    std::vector<Card> cards;
    for (const auto& got : getBugs) {
        if (!got)
            continue;
        const std::string img = got->IMG.value_or("");
        auto row = copy->BugInf(img);
        if (!row) {
            engine::Log::warning("battle: the captured bug \"" + img + "\" has no master row; no card");
            continue;
        }
        Card card;
        card.img = img;
        // A second capture of this bug in the same battle then counts as owned.
        const CopyCount copy = CountCopy(*row);
        card.nw = copy.isNew;
        card.lvUp = copy.lvUp;
        // A stored countdown base of 0 would divide by zero: such a bar shows empty.
        card.w = std::clamp(LevelBarFill(*row).value_or(0.f), 0.f, 1.f);
        const float rare = ic(row->RARE);
        for (int i = 0; static_cast<float>(i) < rare; ++i)
            card.rare += "☆";

        cards.push_back(std::move(card));
    }
    const int count = static_cast<int>(cards.size());
    for (int k = 1; k <= count; ++k)
        AddTimerAction([this, card = cards[k - 1], k, count] { ShowCard(*this, card, k - 1, count); },
                       kCardsFrom + kCardStep * static_cast<float>(k));
}

void bMain::GameClear() {
    clearPending_ = false;
    SoundOn2("com/lvlup");
    battle::SetActive(battle::Need(*this, battle::Path{"LeftTop", "congratulate"}), true);
    // Where the panel counts, the won coins count up from 0 with a coin sound a step.
    Node won = battle::Need(*this, "getcoin");
    if (auto* counter = won ? won->script<_NbCountUp>() : nullptr) {
        counter->numb = 0;
        counter->AddNumb(coin);
        battle::SetText(won, Kanma(0));
    } else {
        battle::SetText(won, Kanma(coin));
    }
    if (SmashCount == 1)
        battle::SetActive(battle::Need(*this, battle::Path{"LeftTop", "congratulate", "onekillaik"}), true);

    auto d = dData::MyLoadNew();
    d->battleCount += 1;
    d->coin += coin;
    d->backcoin += coin;

    auto* stages = d->StageList(StageCategory);
    if (!stages)
        engine::Log::warning("battle: map " + std::to_string(StageCategory) + " has no stage list to open");
    const std::size_t idx = static_cast<std::size_t>(std::max(StageIdx, 1));
    if (stages && SmashCount == 1) {
        if (idx <= stages->size() && (*stages)[idx - 1])
            (*stages)[idx - 1]->oneKill = 1;
        else
            engine::Log::warning("battle: stage " + std::to_string(StageIdx) + " is not open on this map");
    }

    engine::Log::info("index >- " + std::to_string(StageIdx) + " rank >- " + std::to_string(StRank));
    engine::Log::info(clearFlagsText(d->ClierList));

    // The map seeds fifteen stages of six ranks on its first visit; a battle reached without one still
    // records its clear in the same shape.
    const std::size_t rank = static_cast<std::size_t>(std::clamp(StRank, 1, 6));
    if (d->ClierList.size() < std::max<std::size_t>(idx, 15))
        d->ClierList.resize(std::max<std::size_t>(idx, 15), std::vector<int>(6, 0));
    if (d->ClierList[idx - 1].size() < 6)
        d->ClierList[idx - 1].resize(6, 0);
    d->ClierList[idx - 1][rank - 1] = 1;

    d->Gain(getBugs);

    // Only when the cleared stage is the last open one; clearing stage 15 appends a 16th entry that no
    // button shows, which is how the records check knows the map is complete.
    if (stages && stages->size() == static_cast<std::size_t>(StageIdx)) {
        auto next = std::make_shared<StageInf>();
        next->status = 1;
        stages->push_back(std::move(next));
    }

    storeKeeping(d);

    int mcnt = 0;
    int mlvl = 0;
    d->OwnedStats(mcnt, mlvl);
    const int stgcnt = stages ? static_cast<int>(stages->size()) - 1 : 0;
    if (Node o = battle::Need(*this, "objJisseki")) {
        if (auto* rc = o->script<rRankingControl>())
            rc->CheckJisseki(d->backcoin, d->battleCount, 0, mcnt, mlvl, StageCategory, stgcnt);
        else
            engine::Log::warning("battle: \"objJisseki\" has no rRankingControl");
    }

    battle::SetActive(battle::Need(*this, battle::Path{"LeftTop", "congratulate", "comgadmbtn"}), true);
}

void bMain::CongAdmobButton() {
    RewordControl* ad = RewordControl::_RewordControl;
    if (!ad || !ad->adStart)
        return;
    // Through the node: a reward that comes after this battle scene is gone pays nothing.
    const Node me = node();
    ad->_RewardCallback = [me] {
        if (!me)
            return;
        auto* m = me->script<bMain>();
        if (!m)
            return;
        auto d = dData::MyLoad();
        d->coin += m->coin;
        d->backcoin += m->coin;
        storeKeeping(d);
        // The reward comes while the advert is still up: the map waits for it to close, or the map's
        // welcome of the newly opened stage would play hidden behind it.
        m->AddTimerAction([m] { m->LoadScene("main"); },
                          [m] { return !m->engine().ads().fullScreenShowing(); }, 0.f);
    };
    ad->RewardStart();
}

void bMain::TimeAtackEnd() {
    if (TimeAtackEndFlg)
        return;
    TimeAtackEndFlg = true;
    MusicStop();
    SoundOn2("fue");
    scorePending_ = true;
    AddTimerAction(
        [this] {
            if (scorePending_)
                TimeAtackEnd2();
        },
        kScoreDelay);
}

void bMain::TimeAtackEnd2() {
    scorePending_ = false;
    battle::SetActive(battle::Need(*this, battle::Path{"LeftTop", "tmAtackEnd"}), true);
    battle::SetText(battle::Need(*this, "endScore"), Msg("SCORE", "") + " " + Kanma(tmPoint));
    if (Node o = battle::Need(*this, "objJisseki")) {
        if (auto* rc = o->script<rRankingControl>())
            rc->RankingCheck(tmPoint);
        else
            engine::Log::warning("battle: \"objJisseki\" has no rRankingControl");
    }
}

} // namespace game
