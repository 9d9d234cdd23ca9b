/*
 * Runs one battle scene: it sets up the field, passes the turn between the fighter and the
 * enemies, and ends the battle on a cleared field, a defeat or a run-out clock. atackMode is the
 * shared state that decides whose turn it is, and the enemies read it each frame to choose their
 * drag and bounce. Turn changes and endings are mostly timed actions, so their callbacks check the
 * mode or a flag again when they fire. The player's turn comes back from the enemy side: the last
 * enemy in the list calls PlayerAttack when it comes to rest in EnemySettle.
 */
#include "battle/bMain.h"

#include "battle/bEnemy.h"
#include "battle/bItem.h"
#include "battle/bPlayer.h"
#include "battle/battle_nodes.h"
#include "behaviours/_BrinkAlpha.h"
#include "data/dData.h"
#include "platform/compose/components.h"
#include "platform/core/audio_source.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "services/InterstitialControl.h"
#include "services/RewordControl.h"

#include <glm/gtx/norm.hpp>

namespace game {

// These are static and outlast a single scene. Start2 resets atackMode and hitComb, while the
// stage, the rank and an already chosen mb are taken as they stand, so they must be set before the
// scene starts.
float bMain::StopTime = 0.f;
int bMain::atackMode = 0;
std::shared_ptr<BugInfo> bMain::mb;
int bMain::StageIdx = 1;
int bMain::StageCategory = 0;
int bMain::hitComb = 0;
int bMain::StRank = 1;

namespace {

constexpr float kTimeAttackSeconds = 120.f;
constexpr float kBannerSeconds = 1.f;
constexpr float kGameOverPanelDelay = 2.f;
constexpr float kClearDelay = 2.f;
const char* const kItems[] = {"itemAtck", "itemBogy", "itemKaihk"};

// Walks the whole subtree, n included, so a flash on the banner itself counts as well as those on
// its children.
void CollectFlashes(const engine::Node& n, std::vector<engine::Node>& out) {
    if (n->script<_BrinkAlpha>())
        out.push_back(n);
    for (const engine::Node& c : n->children())
        CollectFlashes(c, out);
}

// A turn banner that carries flashes (its picture and its text) fades in and out over the second it
// stands. A banner just shown has not started its flashes yet, and a start sets them idle, so the
// flash waits for them.
void FlashBanner(Base& owner, const engine::Node& banner) {
    std::vector<engine::Node> parts;
    if (banner)
        CollectFlashes(banner, parts);
    if (parts.empty())
        return;
    owner.AddTimerAction(
        [parts] {
            for (const engine::Node& p : parts)
                if (p)
                    if (auto* f = p->script<_BrinkAlpha>())
                        f->OnStart();
        },
        [parts] {
            // A part destroyed while waiting counts as ready; otherwise the flash would wait for
            // it forever.
            for (const engine::Node& p : parts)
                if (p && p->script<_BrinkAlpha>() && !p->script<_BrinkAlpha>()->started())
                    return false;
            return true;
        },
        0.f);
}

} // namespace

void bMain::MusicStop() {
    if (auto* a = self().get<engine::AudioSource>())
        a->stop();
}

void bMain::MusicPlay() {
    if (auto* a = self().get<engine::AudioSource>())
        a->play();
}

// ---------------------------------------------------------------------------------------------------
// Scene set-up
// ---------------------------------------------------------------------------------------------------

void bMain::Start2() {
    auto& dev = engine().device();
    battle::ForgetWarnings();

    timeAttack = false;
    tmPoint = 0;
    timeCounter = kTimeAttackSeconds;
    // Category 6 is the time attack: it has a clock and a score, and an emptied field brings new
    // enemies instead of the clear.
    if (StageCategory == 6)
        timeAttack = true;

    if (timeAttack) {
        battle::SetText(battle::Need(*this, battle::Path{"LeftTop", "tmCounter"}),
                        dev.formatFixed(timeCounter, 2));
        btlStep = 1;
    } else {
        battle::SetActive(GO(battle::Path{"LeftTop", "tmCounter"}), false);
        battle::SetActive(GO(battle::Path{"LeftTop", "_BTN11"}), false);
        battle::SetActive(GO(battle::Path{"LeftBottom", "tmPointer"}), false);
    }

    if (Node ground = battle::Need(*this, "jimen2")) {
        try {
            FillScreen(ground);
        } catch (const std::exception& e) {
            battle::Warn(std::string("battle: the ground does not fill the view (") + e.what() + ")");
        }
    }

    // One background per rank band.
    if (Node back = battle::Need(*this, battle::Path{"jimen2", "BackIMg"})) {
        for (const Node& c : GetMyChildOnly(back))
            c->setActive(false);
        // Ranks up to 2 show bk1, rank 3 bk2, ranks 4 and 5 bk3, and higher ones bk4. All the
        // backgrounds were hidden just above, so only one is left visible.
        const char* bk = StRank <= 2 ? "bk1" : StRank == 3 ? "bk2" : StRank <= 5 ? "bk3" : "bk4";
        battle::SetActive(battle::NeedChild(back, {bk}), true);
    }

    atackMode = PlayerAim;
    hitComb = 0;
    FlashBanner(*this, GO(battle::Path{"LeftTop", "atack1"}));
    AddTimerAction(
        [this] {
            battle::SetActive(GO(battle::Path{"LeftTop", "atack1"}), false);
        },
        kBannerSeconds);

    player = battle::Need(*this, "player");

    // A fighter chosen before the scene is kept; the row "btl111" is only the fallback.
    if (!mb) {
        mb = dData::MyLoad()->BugInf("btl111");
        if (!mb)
            battle::Warn("battle: the bug master has no row \"btl111\"");
    }
    if (player && mb) {
        if (auto* p = player->script<bPlayer>())
            p->Set(mb);
        else
            battle::Warn("battle: the node \"player\" has no bPlayer");
    }

    SetEnemys();

    if (StRank == 0 || StageCategory == 6) {
        battle::SetActive(GO("Trees"), false);
    } else if (StRank <= 6) {
        if (Node trees = GO("Trees")) {
            trees->setActive(true);
            const std::vector<Node> kids = GetMyChildOnly(trees);
            for (const Node& c : kids)
                c->setActive(false);
            if (!kids.empty()) {
                const int n = static_cast<int>(kids.size());
                // The upper bound of the integer range is exclusive, so n itself is never drawn
                // and the index stays inside kids.
                kids[static_cast<std::size_t>(dev.range(0, n))]->setActive(true);
                // Ranks 2 and 5 may stand a second tree (or the same one again).
                if (StRank == 2 || StRank == 5)
                    kids[static_cast<std::size_t>(dev.range(0, n))]->setActive(true);
            }
        }
    }

    // The hints stay only on the very first stage, until the first release hides them.
    if (!(StageCategory == 0 && StageIdx == 1 && StRank == 1))
        battle::HideHelps(*this);
}

// ---------------------------------------------------------------------------------------------------
// Frame step
// ---------------------------------------------------------------------------------------------------

void bMain::Update2() {
    const float dt = engine().deltaTime();

    // An enemy removed by anything but a defeat must not hold the battle open.
    std::erase_if(enemys, [](const Node& n) { return !n || n->destroyQueued(); });

    if (timeAttack) {
        battle::SetText(GO(battle::Path{"LeftTop", "tmCounter"}),
                        engine().device().formatFixed(timeCounter, 2));
        battle::SetText(GO(battle::Path{"LeftBottom", "tmPointer"}), Msg("SCORE", "") + " " + Kanma(tmPoint));
    }

    // The time attack clock stands still during a hit-stop: a critical hit sets StopTime to 0.5,
    // and that half second is not taken from the player's time.
    if (StopTime > 0.f) {
        // May end slightly below 0; nothing sets it back.
        StopTime -= dt;
    } else if (timeAttack) {
        timeCounter -= dt;
        if (timeCounter <= 0.f) {
            timeCounter = 0.f;
            TimeAtackEnd();
            // Leaves before the refill below, so no new wave appears once the time is up.
            return;
        }
    }

    if (timeAttack) {
        if (enemys.empty())
            SetEnemys();
        return;
    }

    ClearWhenFieldEmpty();
}

// Reached from the frame step and again when the player leaves. Setting BattleOver makes it act
// once per battle, and the same mode, set by GameOver, keeps a lost battle from being cleared
// afterwards. The clear itself waits kClearDelay seconds, with clearPending_ marking that it is
// still owed.
void bMain::ClearWhenFieldEmpty() {
    if (timeAttack || atackMode == BattleOver || !enemys.empty())
        return;
    MusicStop();
    atackMode = BattleOver;
    clearPending_ = true;
    AddTimerAction(
        [this] {
            if (clearPending_)
                GameClear();
        },
        kClearDelay);
    CharOpen();
}

// ---------------------------------------------------------------------------------------------------
// Turns
// ---------------------------------------------------------------------------------------------------

void bMain::EnemyAtack() {
    atackMode = EnemyFire;

    if (Node banner = battle::Need(*this, battle::Path{"LeftTop", "atack2"})) {
        battle::SetText(banner, Msg("_ATKVAL2", ""));
        banner->setActive(true);
        FlashBanner(*this, banner);
    }
    AddTimerAction(
        [this] {
            battle::SetActive(GO(battle::Path{"LeftTop", "atack2"}), false);
            battle::SetText(GO("hitcomb"), "");
        },
        kBannerSeconds);

    // One enemy a second, in list order, the list read once now: it turns at k s and fires 0.1 s later.
    const std::vector<Node> order = enemys;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const float k = static_cast<float>(i + 1);
        // Each action holds its own copy of the node, tested when it fires, so an enemy destroyed
        // in the meantime just misses its turn and the others keep their times.
        const Node e = order[i];
        AddTimerAction(
            [e] {
                if (e)
                    if (auto* be = e->script<bEnemy>())
                        be->LookPlayer();
            },
            k);
        AddTimerAction(
            [e] {
                if (e)
                    if (auto* be = e->script<bEnemy>())
                        be->GoFire();
            },
            k + 0.1f);
    }
    // Three enemies fire at 1.1, 2.1 and 3.1 s, and the mode changes at 5 s, so the last shot has
    // time to fly before an enemy at rest can hand back the turn. The mode test leaves a battle
    // that has ended in the meantime as it is.
    AddTimerAction(
        [] {
            if (atackMode == EnemyFire)
                atackMode = EnemySettle;
        },
        static_cast<float>(order.size()) + 2.f);
}

void bMain::PlayerAttack() {
    if (Node banner = battle::Need(*this, battle::Path{"LeftTop", "atack1"})) {
        battle::SetText(banner, Msg("_ATKVAL1", ""));
        banner->setActive(true);
        FlashBanner(*this, banner);
    }
    AddTimerAction(
        [this] {
            battle::SetActive(GO(battle::Path{"LeftTop", "atack1"}), false);
        },
        kBannerSeconds);

    // Set before the item is dropped, so a missing spot, top node or prefab costs only the item
    // and not the turn. Leaving EnemySettle also keeps the last enemy from calling this again at
    // its next periodic step.
    atackMode = PlayerAim;

    // The drop spot farthest from the fighter; of equally far spots the first wins.
    Node spot;
    if (Node area = battle::Need(*this, "itemArea")) {
        const glm::vec3 from = player ? player->position() : glm::vec3(0.f);
        float best = 0.f;
        for (const Node& c : GetMyChildOnly(area)) {
            const float d = glm::distance(c->position(), from);
            // Since best starts at 0, a spot exactly at the fighter's position is never taken.
            if (d > best) {
                best = d;
                spot = c;
            }
        }
    }
    const int r = engine().device().range(0, 3);
    if (!spot) {
        engine::Log::info("battle: no drop spot under \"itemArea\"; no item this turn");
        return;
    }
    Node top = battle::Need(*this, "topobj");
    if (!top)
        return;
    Node item = battle::Spawn(*this, std::string("Prefab/") + kItems[r]);
    if (!item)
        return;
    // The item starts straight above its spot, at the height of "topobj", so that its fall meets
    // the trigger it compares with trg.
    item->setPosition(glm::vec3(spot->position().x, top->position().y, 0.f));
    if (auto* bi = item->script<bItem>())
        bi->trg = spot;
    else
        battle::Warn(std::string("battle: the item \"") + kItems[r] + "\" has no bItem");
}

// Only the first call counts until GameHukatsu lowers gmflg, so repeated reports of the same
// defeat do not stack up panels. In a time attack a defeat ends the run just as the clock does,
// without the game over panel.
void bMain::GameOver() {
    if (gmflg)
        return;
    gmflg = true;

    if (timeAttack) {
        TimeAtackEnd();
        return;
    }

    atackMode = BattleOver;
    MusicStop();
    AddTimerAction(
        [this] {
            battle::Play(*this, "com/gameover");
            Node panel = battle::Need(*this, battle::Path{"LeftTop", "gameover"});
            battle::SetActive(panel, true);
            battle::SetActive(battle::NeedChild(panel, {"gmoveradmbtn"}), true);
        },
        kGameOverPanelDelay);
}

void bMain::GmOverKaih() {
    RewordControl* ad = RewordControl::_RewordControl;
    if (!ad || !ad->adStart)
        return;
    // Through the node: the reward may come after this battle scene is gone.
    const Node me = node();
    ad->_RewardCallback = [me] {
        if (me)
            if (auto* m = me->script<bMain>())
                m->GameHukatsu();
    };
    // Started only after the callback is in place, so the reward finds it however soon it comes.
    ad->RewardStart();
}

// Continues a lost battle in the same scene: the fighter is made active and set up again from mb,
// and the turn goes to the player. The enemy list is not touched, so the battle resumes against
// those still standing. PlayerAttack also replaces BattleOver, which lets an empty field clear the
// stage again.
void bMain::GameHukatsu() {
    battle::SetActive(player, true);
    if (player && mb)
        if (auto* p = player->script<bPlayer>())
            p->Set(mb);
    PlayerAttack();
    battle::SetActive(GO(battle::Path{"LeftTop", "gameover"}), false);
    MusicPlay();
    gmflg = false;
}

void bMain::GoMap() {
    // Comes before the ad and the change to "main", since endings still waiting on this scene's
    // timers have to be carried out while it exists.
    SettleBeforeLeaving();
    if (InterstitialControl* ad = InterstitialControl::_InterstitialControl)
        ad->Open2("main");
}

void bMain::SettleBeforeLeaving() {
    // A failure here is told and the player still leaves, as it would fail alone in its timed action.
    try {
        // The last defeat may have come after this frame's step looked at the field.
        ClearWhenFieldEmpty();
        // The call above may have only just started the two-second wait, or an earlier frame did;
        // leaving does not sit it out, so the clear runs now.
        if (clearPending_)
            GameClear();
        if (scorePending_)
            TimeAtackEnd2();
    } catch (const std::exception& e) {
        engine::Log::error(std::string("battle: the end of the battle failed before leaving: ") + e.what());
    }
}

// ---------------------------------------------------------------------------------------------------
// Camera shake
// ---------------------------------------------------------------------------------------------------

void bMain::Shake(float duration, float magnitude) {
    startRoutine(DoShake(duration, magnitude));
}

// Returns a step that is run repeatedly: false asks for another run, true ends the routine. The
// progress lives in a shared State because the lambda's own captures are constant, and any copy of
// the step then continues the same shake.
engine::RoutineStep bMain::DoShake(float duration, float magnitude) {
    struct State {
        bool begun = false;
        glm::vec3 p{0.f};
        float elapsed = 0.f;
        Node cam;
    };
    auto st = std::make_shared<State>();
    return [this, st, duration, magnitude](engine::RoutineControl& rc) {
        if (!st->begun) {
            st->begun = true;
            st->cam = GO("Main Camera");
            if (!st->cam)
                return true;
            st->p = st->cam->localPosition();
        }
        // The camera may be destroyed between two runs, so it is tested again each time.
        if (!st->cam)
            return true;
        if (st->elapsed < duration) {
            auto& dev = engine().device();
            const float a = dev.range(-1.f, 1.f);
            const float b = dev.range(-1.f, 1.f);
            // Each offset is taken from the position stored at the start and not from the last
            // one, so the shake cannot drift: with magnitude 0.1 the camera stays within 0.1 of
            // that point on each axis.
            st->cam->setLocalPosition(glm::vec3(st->p.x + a * magnitude, st->p.y + b * magnitude, st->p.z));
            st->elapsed += rc.deltaTime();
            return false;
        }
        // Back to the centre of the field, whatever offset the camera had before.
        st->cam->setPosition(glm::vec3(0.f, 0.f, st->p.z));
        return true;
    };
}

} // namespace game
