#include "battle/bEnemy.h"

#include "battle/bMain.h"
#include "battle/bPlayer.h"
#include "battle/battle_nodes.h"
#include "battle/bug_stats.h"
#include "battle/hit_rules.h"
#include "battle/slingshot.h"
#include "behaviours/ScaleOTUp.h"
#include "behaviours/_Bound.h"
#include "platform/compose/components.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/resource_store.h"
#include "platform/physics/physics_components.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float kFirePower = 2000.f;
// The speed an enemy's own shot meets the fighter with, in units a second, unless it comes slower.
constexpr float kArriveSpeed = 20.f;
constexpr float kToCageDelay = 2.f;
constexpr int kCaptureChance = 40; // in 100

// Toward the player in three dimensions; zero when the two stand (almost) on one point.
glm::vec3 towards(glm::vec3 from, glm::vec3 to) {
    const glm::vec3 v = to - from;
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : glm::vec3(0.f);
}

glm::vec3 moveTowards(glm::vec3 cur, glm::vec3 target, float maxStep) {
    const glm::vec3 v = target - cur;
    const float dist = glm::length(v);
    if (dist <= maxStep || dist == 0.f)
        return target;
    return cur + v / dist * maxStep;
}

} // namespace

// The body and its own drag, as the template gives it: the shots' drags are set from that one.
void bEnemy::takeBody() {
    rigid2d = ComponentRef<engine::Rigidbody2D>(node());
    if (rigid2d && ownDrag_ < 0.f)
        ownDrag_ = rigid2d->drag;
}

void bEnemy::Start2() {
    takeBody();
    trg = Node{};
    if (Node b = battle::NeedChild(node(), {"bar"}))
        bar = glm::vec2(b->localScale());
    if (BossFlg && bossBounce >= 0.f)
        if (auto* col = self().get<engine::CircleCollider2D>())
            col->bounciness = bossBounce;
    if (GachaFlg)
        AddTimerAction([this] { trg = GO("kago"); }, kToCageDelay);
}

void bEnemy::Set(std::shared_ptr<BugInfo> b, int atk, int lif) {
    bi = std::move(b);
    if (bi) {
        cimg = bi->IMG.value_or("");
        battle::Dress(*this, node(), *bi);
    }
    img = self().findChild("img");
    takeBody();
    if (rigid2d && bi)
        rigid2d->mass = static_cast<float>(EnemyMass(*bi));
    atack = atk;
    life = static_cast<float>(lif);
    bslife = life;
    LookPlayer();
}

void bEnemy::LookPlayer() {
    Node p = GO("player");
    if (!p || !img)
        return;
    const glm::vec3 n = towards(self().position(), p->position());
    img->setLocalRotation(battle::ZRotation(slingshot::FacingAngle(glm::vec2(n.x, n.y))));
}

void bEnemy::GoFire() {
    Node p = GO("player");
    if (!p || !rigid2d)
        return;
    const glm::vec3 n = towards(self().position(), p->position());
    // Scaled by the own mass: every enemy leaves at the same speed, whatever it weighs.
    const float mass = rigid2d->mass;
    const glm::vec2 force(n.x * kFirePower * mass, n.y * kFirePower * mass);
    rigid2d->addForce(force, engine::ForceMode2D::Force);
    inFlight_ = flightDrag >= 0.f;
    if (inFlight_) {
        launchSpeed_ = kFirePower * engine().fixedDeltaTime(); // what the force gives it in the coming step
        rigid2d->drag = approachDrag(launchSpeed_);
    }
    setBounce();
    Log("atk >- " + battle::VecText(force));
}

// The drag of an enemy in its own shot, going at `speed`: its flight drag, which sets how far it reaches,
// but no lower than what brings it to the fighter at kArriveSpeed, however close it starts: a near enemy
// hits no harder than a far one, and the fighter it shoves does not rebound off a wall into it again.
float bEnemy::approachDrag(float speed) {
    Node p = GO("player");
    const auto* mine = node()->get<engine::CircleCollider2D>();
    const auto* theirs = p ? p->get<engine::CircleCollider2D>() : nullptr;
    if (!mine || !theirs)
        return flightDrag;
    const float gap = glm::distance(glm::vec2(self().position()), glm::vec2(p->position())) -
                      mine->worldRadius() - theirs->worldRadius();
    if (gap <= 0.f)
        return ownDrag_;
    return std::max((speed - kArriveSpeed) / gap, flightDrag);
}

void bEnemy::Update2() {
    if (trg) {
        // 2 units a second at first, 10% faster every frame.
        self().setPosition(
            moveTowards(self().position(), trg->position(), spbrt * 2.f * engine().deltaTime()));
        spbrt *= 1.1f;
    }
    if (rigid2d && shotDrag >= 0.f && battle::Controller(*this)) {
        rigid2d->drag = bMain::atackMode == bMain::PlayerShot ? shotDrag : ownDrag_;
    }
    if (bounceStale_) {
        setBounce();
        bounceStale_ = false;
    }
    if (rigid2d && inFlight_) {
        if (bMain::atackMode != bMain::EnemyFire && bMain::atackMode != bMain::EnemySettle) {
            inFlight_ = false;
            bounceStale_ = true; // its own bounciness again from the next frame
        } else {
            const float speed = glm::length(rigid2d->velocity);
            if (speed > 0.f)
                launchSpeed_ = 0.f;
            rigid2d->drag = approachDrag(std::max(speed, launchSpeed_));
        }
    }
    if (self().layer() != LayerNameToLayer("noenemy") && bMain::StopTime > 0.f && rigid2d)
        battle::Freeze(*rigid2d, bkVelocity, bsVelocity);
}

// Frozen in the frame step, restored and damped only here: after a hit-stop an enemy stays still
// until its next periodic step.
void bEnemy::TimeUpdate() {
    if (bMain::StopTime > 0.f || !rigid2d)
        return;
    battle::Restore(*rigid2d, bkVelocity, bsVelocity);
    if (battle::DampToRest(*rigid2d)) {
        if (bMain::atackMode == bMain::EnemySettle)
            if (bMain* ctrl = battle::Controller(*this))
                if (!ctrl->enemys.empty() && ctrl->enemys.back() == node())
                    ctrl->PlayerAttack();
    }
}

// Its flight bounciness while its own shot has touched nothing, its own otherwise.
void bEnemy::setBounce() {
    auto* col = self().get<engine::CircleCollider2D>();
    if (!col || flightBounce < 0.f)
        return;
    if (ownBounce_ < 0.f)
        ownBounce_ = col->bounciness;
    col->bounciness = inFlight_ ? flightBounce : ownBounce_;
}

void bEnemy::onCollisionEnter2D(Node other) {
    if (other && inFlight_) {
        inFlight_ = false;
        if (rigid2d && ownDrag_ >= 0.f)
            rigid2d->drag = ownDrag_;
        setBounce();
    }
    if (other && bMain::atackMode == bMain::PlayerShot && battle::Begins(other->name(), "player"))
        playerHit(other);
}

void bEnemy::onTriggerEnter2D(Node other) {
    if (!other || life > 0.f || !battle::Begins(other->name(), "kago"))
        return;
    if (auto* cage = other->script<ScaleOTUp>())
        cage->ScaleUp();
    self().destroy();
}

void bEnemy::playerHit(Node other) {
    auto* p = other->script<bPlayer>();
    bMain* ctrl = battle::Controller(*this);
    // A defeated enemy is down for good, whatever still touches it.
    if (!p || !ctrl || life <= 0.f)
        return;

    bMain::hitComb += 1;
    if (Node hc = GO("hitcomb")) {
        battle::SetText(hc, std::to_string(bMain::hitComb) + " Combo!!");
        if (Node t = battle::TextNode(hc))
            t->get<engine::Text>()->fontSize = 5 * bMain::hitComb + 30;
    }

    const std::optional<std::string> none;
    const auto& pType = p->bi ? p->bi->BTL_TYPE : none;
    const auto& eType = bi ? bi->BTL_TYPE : none;
    const int atk = p->atack;
    const float t = hits::TypeFactor(pType, eType);
    const bool critical = p->cliticalFlg;
    const glm::vec3 at = self().position();
    std::string sound;
    std::string colour;
    if (critical) {
        Log("くりてぃか");
        bMain::StopTime = 0.5f;
        battle::SpawnAt(*this, "Prefab/ef5", at);
        ctrl->Shake(0.25f, 0.1f);
        sound = "ono";
        colour = "#0000FF";
    } else {
        Log("のまる");
        bMain::StopTime = 0.1f;
        battle::SpawnAt(*this, hits::HitEffect(pType), at);
        sound = "com/doko";
        colour = "#FFFF00";
    }
    battle::Play(*this, sound);
    const bool boosted = p->efAttack >= 1;
    if (boosted)
        p->efAttack -= 1;
    const float a = hits::PlayerHitFactor(t, critical, bMain::hitComb, boosted);
    const int damage = hits::Damage(a, atk);

    if (ctrl->timeAttack)
        ctrl->tmPoint += damage;

    if (Node numb = battle::Spawn(*this, "Prefab/numb", GO("Canvas"))) {
        battle::SetText(numb, Kanma(damage));
        numb->setPosition(at);
        numb->setLocalScale(numb->localScale() * a);
        SetColor(battle::TextNode(numb), colour, 1.f);
    }

    life -= static_cast<float>(damage);
    if (Node b = self().findChild("bar"))
        b->setLocalScale(battle::LifeBarScale(life, bslife, bar));

    if (life <= 0.f)
        defeat();
}

void bEnemy::defeat() {
    bMain* ctrl = battle::Controller(*this);
    if (!ctrl)
        return;
    const Node me = node();
    std::erase(ctrl->enemys, me);

    const glm::vec3 at = self().position();
    for (int k = 0; k < 10; ++k)
        if (!battle::SpawnAt(*this, "Prefab/coin1", at))
            break;

    const int k = bMain::StageIdx * bMain::StRank * 10;
    if (ctrl->timeAttack)
        ctrl->tmPoint += ctrl->btlStep * k;
    else
        ctrl->coin += k * (bMain::StageCategory + 1);

    if (Node bomb = battle::SpawnAt(*this, "Prefab/bomb", at))
        bomb->setLocalScale(bomb->localScale() * 2.f);

    const int r = engine().device().range(0, 100);
    if (ctrl->timeAttack || r >= kCaptureChance) {
        self().destroy();
        return;
    }

    if (rigid2d)
        rigid2d->velocity = glm::vec2(0.f);
    const int layer = LayerNameToLayer("noenemy");
    if (layer >= 0)
        self().setLayer(layer);
    ctrl->getBugs.push_back(bi);
    auto& hop = self().addScript<_Bound>();
    hop.dedTime = 10.f;
    hop.boundVal = 200;
    try {
        hop._aud = engine().resources().loadAudioClip("Audio/pichu");
    } catch (const std::exception&) {
        hop._aud = nullptr;
    }
    if (!hop._aud)
        battle::Warn("battle: no clip \"Audio/pichu\"");
    AddTimerAction([this] { trg = GO("kago"); }, kToCageDelay);
}

} // namespace game
