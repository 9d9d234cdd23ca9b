/*
 * Runs the player's fighter: a press starts a swinging power gauge, the drag aims, and the release
 * turns both into one launch force. The shared turn state in bMain decides what is active: input
 * counts in PlayerAim, release() moves on to PlayerShot, and fixedUpdate() hands over to the
 * enemies once the body has come to rest. The shared hit-stop clock freezes the body between these
 * steps. Contacts arrive through onCollisionEnter2D, which costs life in the enemy states and
 * picks up items in any state.
 */
#include "battle/bPlayer.h"

#include "battle/bEnemy.h"
#include "battle/bItem.h"
#include "battle/bMain.h"
#include "battle/battle_nodes.h"
#include "battle/bug_stats.h"
#include "battle/hit_rules.h"
#include "battle/slingshot.h"
#include "behaviours/oneScaleUp.h"
#include "platform/compose/components.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// The gauge sits in a frame 780 wide; the marker's x is measured from the frame's centre.
constexpr float kFrameWidth = 780.f;
constexpr float kHalfFrame = 390.f;
constexpr float kCriticalHalfWindow = 25.f;

// Two velocities are the same when their difference is below 1e-5 in length.
} // namespace

// Turns the gauge's width into the x of its right end, measured from the frame's left edge, for a
// gauge centred in the frame. With bw 600 the side margin is 90, so a width of 300 gives 390, the
// middle.
float bPlayer::GaugeFx(float width, float bw) {
    return width + (kFrameWidth - bw) * 0.5f;
}

// The left half of the frame adds nothing; from the middle on the factor grows linearly, so fx 585
// gives 1.25 and the right edge at 780 gives 1.5.
float bPlayer::PowerFactor(float fx) {
    if (fx < kHalfFrame)
        return 1.f;
    return 1.f + (fx - kHalfFrame) / kHalfFrame * 0.5f;
}

// fx counts from the frame's left edge and markerX from its centre, so the marker is shifted by
// half a frame first. Both ends of the window count: a marker at 201 stands at 591 and accepts 566
// to 616.
bool bPlayer::InCriticalWindow(float fx, float markerX) {
    const float c = markerX + kHalfFrame;
    return c - kCriticalHalfWindow <= fx && fx <= c + kCriticalHalfWindow;
}

void bPlayer::Start2() {
    rigid2d = ComponentRef<engine::Rigidbody2D>(node());
    speed = 1000.f;
    bkVelocity = bsVelocity;
    // Start2 and Set can run in either order; whichever comes first records the unshortened scale,
    // and the flag keeps a later call from taking an already changed one as the full bar.
    if (!barTaken_)
        if (Node b = battle::NeedChild(node(), {"bar"})) {
            bar = glm::vec2(b->localScale());
            barTaken_ = true;
        }
    pBar = battle::Need(*this, "pgage");
    strike = battle::Need(*this, "strike");
}

void bPlayer::Set(std::shared_ptr<BugInfo> mb) {
    if (!mb)
        return;
    cimg = mb->IMG.value_or("");
    img = battle::NeedChild(node(), {"img"});
    battle::Dress(*this, node(), *mb);
    yaji = img ? battle::NeedChild(img, {"yaji"}) : Node{};
    battle::SetActive(yaji, false);
    bi = mb;

    atack = BugAttack(*mb);
    life = BugLife(*mb);
    // The starting life is kept apart as the bar's full value and as the ceiling for healing.
    bslife = life;
    rigid2d = ComponentRef<engine::Rigidbody2D>(node());
    // A rarity that is no positive number gives mass 0, and a launch scaled by 0 would never move
    // the fighter: such a bug weighs 1, as the lightest bug does.
    if (rigid2d)
        rigid2d->mass = static_cast<float>(std::max(1, PlayerMass(*mb)));

    // The scene may start the controller first; the bar's scale is then taken here, before it changes.
    Node b = self().findChild("bar");
    if (b && !barTaken_) {
        bar = glm::vec2(b->localScale());
        barTaken_ = true;
    }
    if (b)
        b->setLocalScale(battle::LifeBarScale(life, bslife, bar));
}

void bPlayer::Update2() {
    const float dt = engine().deltaTime();

    battle::SetActive(self().findChild("atack"), efAttack >= 1);
    battle::SetActive(self().findChild("block"), efBlock >= 1);

    // The gauge moves before the input is read, so a release in this frame is measured with the
    // width just set here.
    if (tapmode) {
        // Crosses the full width in one second, back and forth; it may overshoot by one step.
        const float step = bWitdh * dt;
        if (_bf) {
            _bWitdh += step;
            if (_bWitdh >= bWitdh)
                _bf = false;
        } else {
            _bWitdh -= step;
            if (_bWitdh <= 0.f)
                _bf = true;
        }
        if (pBar)
            if (auto* rt = pBar->get<engine::RectTransform>())
                rt->sizeDelta = glm::vec2(_bWitdh, bHeight);
    }

    // While the body moves the picture follows its velocity; without a facing it keeps its
    // rotation. A held drag further down overrides this in the same frame.
    if (rigid2d && img)
        if (auto facing = slingshot::MovingFacing(rigid2d->velocity))
            img->setLocalRotation(battle::ZRotation(*facing));

    if (bMain::atackMode != bMain::PlayerAim)
        return;

    // Cleared throughout aiming, so each shot starts with its rest check off until its own timer
    // switches it on.
    stopCheck = false;

    const engine::InputState& in = engine().input();
    const slingshot::Touch touch =
        slingshot::Classify(in.buttonDown(0), in.buttonUp(0), in.buttonHeld(0), tapmode);
    if (touch == slingshot::Touch::Press || touch == slingshot::Touch::Tap) {
        startPos = in.pointerPosition();
        tapmode = true;
        battle::SetActive(yaji, true);
        // A new marker place for each press, 201 or more right of the centre. A critical therefore
        // needs fx of at least 566, where the power factor is already above 1.22.
        if (strike)
            strike->setLocalPosition(
                glm::vec3(1.f + static_cast<float>(engine().device().range(200, 365)), 0.f, 0.f));
        cliticalFlg = false;
        bMain::hitComb = 0;
        battle::SetText(GO("hitcomb"), "");
        // A tap quicker than a frame ends its press at once: no shot, no arrow, no running gauge.
        if (touch == slingshot::Touch::Tap) {
            tapmode = false;
            battle::SetActive(yaji, false);
        }
    } else if (touch == slingshot::Touch::Release) {
        // This clears tapmode, so the drag step below is skipped and speed stays as the last held
        // frame left it.
        release();
    }

    if (tapmode) {
        const slingshot::Drag d = slingshot::Held(startPos, in.pointerPosition(),
                                                  slingshot::ReferencePixelScale(engine().screenHeight()));
        if (img)
            img->setLocalRotation(battle::ZRotation(d.facing));
        if (yaji)
            yaji->setLocalScale(d.arrow);
        speed = d.speed;
    }
}

// Ends the aim: the gauge gives the power factor and the critical flag, the drag gives the
// direction, and the turn passes to PlayerShot.
void bPlayer::release() {
    const float width = pBar && pBar->get<engine::RectTransform>()
                            ? pBar->get<engine::RectTransform>()->sizeDelta.x
                            : _bWitdh;
    const float fx = GaugeFx(width, bWitdh);
    const float k = PowerFactor(fx);
    const float markerX = strike ? strike->localPosition().x : 0.f;
    if (InCriticalWindow(fx, markerX))
        cliticalFlg = true;
    Log("fx:" + battle::FloatText(fx) + " x:" + battle::FloatText(markerX + kHalfFrame));

    tapmode = false;
    // The strength is the last held frame's: a release right after the press flings with none.
    const float mass = rigid2d ? rigid2d->mass : 1.f;
    const glm::vec2 force =
        slingshot::LaunchForce(startPos, engine().input().pointerPosition(), speed, mass, k);
    if (rigid2d) {
        rigid2d->addForce(force, engine::ForceMode2D::Force);
        // A new shot is a new touch: an enemy the fighter rests against and is flung into is hit.
        rigid2d->freshTouches();
    }
    Log("play atk >- " + battle::VecText(force));

    battle::SetActive(yaji, false);
    bMain::atackMode = bMain::PlayerShot;
    const Node me = node();
    // For the first second the body may still read as resting, which would end the turn before the
    // shot got going. The timer holds the node and looks the script up again, so it does nothing
    // if the fighter is gone by then.
    AddTimerAction(
        [me] {
            if (me)
                if (auto* p = me->script<bPlayer>())
                    p->stopCheck = true;
        },
        1.f);
    // One per release, not per hit; GameClear treats a total of exactly 1 as a one-shot clear.
    if (bMain* ctrl = battle::Controller(*this))
        ctrl->SmashCount += 1;
    battle::HideHelps(*this);
}

void bPlayer::fixedUpdate() {
    if (!rigid2d)
        return;
    auto& body = *rigid2d;
    // A negative value means not recorded yet. The body's own drag must be read before the brace
    // value below overwrites it, or the shot could not get it back.
    if (shotDrag_ < 0.f)
        shotDrag_ = body.drag;
    const bool shot = bMain::atackMode == bMain::PlayerShot;
    // Outside a shot the brace values replace the body's own drag and bounce; a negative brace
    // value leaves them alone.
    if (braceDrag >= 0.f)
        body.drag = shot ? shotDrag_ : braceDrag;
    if (auto* col = self().get<engine::CircleCollider2D>(); col && braceBounce >= 0.f) {
        if (shotBounce_ < 0.f)
            shotBounce_ = col->bounciness;
        col->bounciness = shot ? shotBounce_ : braceBounce;
    }
    // Returning here also skips the rest check, so a shot frozen by a hit-stop is not taken for a
    // finished one.
    if (bMain::StopTime > 0.f) {
        battle::Freeze(body, bkVelocity, bsVelocity);
        return;
    }
    // Out of a hit-stop with the velocity it had when the hit-stop began.
    battle::Restore(body, bkVelocity, bsVelocity);
    if (battle::DampToRest(body)) {
        if (stopCheck && bMain::atackMode == bMain::PlayerShot)
            if (bMain* ctrl = battle::Controller(*this))
                ctrl->EnemyAtack();
    }
}

void bPlayer::onCollisionEnter2D(Node other) {
    if (!other)
        return;
    // Touching an enemy costs life only in the two enemy states; during the player's own shot the
    // same contact does nothing here.
    if ((bMain::atackMode == bMain::EnemyFire || bMain::atackMode == bMain::EnemySettle) &&
        battle::Begins(other->name(), "enemy"))
        enemyHit(other);
    if (other && other->script<bItem>())
        pickUp(other);
}

void bPlayer::enemyHit(Node other) {
    auto* e = other->script<bEnemy>();
    if (!e)
        return;
    // A named local, because the two references below bind to it when either side has no bug.
    const std::optional<std::string> none;
    const auto& eType = e->bi ? e->bi->BTL_TYPE : none;
    const auto& pType = bi ? bi->BTL_TYPE : none;
    const bool guard = efBlock >= 1;
    // A guard is used up by the hit itself, whatever its damage, so efBlock at 3 covers the next
    // three hits.
    if (guard)
        efBlock -= 1;
    // The same factor scales the damage and, further down, the size of the number shown, so
    // stronger hits also read larger.
    const float a = hits::EnemyHitFactor(hits::TypeFactor(eType, pType), guard);
    const int damage = hits::Damage(a, e->atack);

    bMain::StopTime = 0.1f;

    const glm::vec3 at = self().position();
    if (Node numb = battle::Spawn(*this, "Prefab/numb", GO("Canvas"))) {
        Node t = battle::TextNode(numb);
        battle::SetText(numb, Kanma(damage));
        SetColor(t, "#FF0000", 1.f);
        numb->setPosition(at);
        numb->setLocalScale(numb->localScale() * a);
    }
    battle::SpawnAt(*this, hits::HitEffect(eType), at);

    life -= static_cast<float>(damage);
    if (Node b = self().findChild("bar"))
        b->setLocalScale(battle::LifeBarScale(life, bslife, bar));

    if (life <= 0.f) {
        if (bMain* ctrl = battle::Controller(*this))
            ctrl->GameOver();
        self().setActive(false);
        battle::Play(*this, "com/ite");
    } else {
        battle::Play(*this, "com/doko");
    }
}

void bPlayer::pickUp(Node other) {
    if (auto* pulse = self().script<oneScaleUp>())
        pulse->OnStart();
    bMain::StopTime = 0.5f;

    const std::string& name = other->name();
    if (battle::Begins(name, "itemKaihk")) {
        battle::SpawnAt(*this, "Prefab/ef4", self().position());
        // Heals a third of the full life, cut to a whole number and capped: with a full life of
        // 100, 40 becomes 73 and 80 becomes 100.
        life = std::min(bslife, life + static_cast<float>(TruncateToInt(bslife / 3.f)));
        battle::Play(*this, "kyrin");
        if (Node b = self().findChild("bar"))
            b->setLocalScale(battle::LifeBarScale(life, bslife, bar));
    }
    if (battle::Begins(name, "itemAtck")) {
        battle::Play(*this, "kyurururu");
        // Set rather than added: a second pickup with 2 left gives 3, not 5. The block item below
        // works the same way.
        efAttack = 3;
    }
    if (battle::Begins(name, "itemBogy")) {
        battle::Play(*this, "kyurururu");
        efBlock = 3;
    }
    // Reached for every item, including one whose name matches none of the three kinds, so no item
    // can be picked up twice.
    other->destroy();
}

} // namespace game
