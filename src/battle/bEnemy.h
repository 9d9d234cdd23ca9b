#pragma once

#include "data/BugInfo.h"
#include "framework/Base.h"

#include <memory>
#include <string>

namespace engine {
struct Rigidbody2D;
} // namespace engine

namespace game {

// An enemy bug made from "Prefab/enemy": its bug, stats and mass, the turn toward the player and
// the shot at it, damping on its periodic step, the hand-back of the turn by the last enemy, the
// player's hits on it and the flight to the cage once captured. The egg draw's hatched bug is one too.
class bEnemy : public Base {
public:
    ComponentRef<engine::Rigidbody2D> rigid2d;
    Node img;
    std::string cimg = "btl30";
    int atack = 10;
    float life = 100.f;
    float bslife = 100.f;
    glm::vec2 bar{0.f, 0.f}; // the life bar's local scale at start
    bool BossFlg = false;
    // A freshly drawn bug of the egg draw: it flies to the cage two seconds after its start.
    bool GachaFlg = false;
    std::shared_ptr<BugInfo> bi;
    glm::vec2 bsVelocity{0.f, 0.f};
    glm::vec2 bkVelocity{0.f, 0.f};
    float spbrt = 1.f; // flight speed factor toward trg
    Node trg;          // flight target, the cage; none while the enemy fights
    // The body's drag while the player's shot flies (below 0: the body's drag at all times): low, so that
    // an enemy knocked away rolls on and may meet the fighter again; the body's own drag keeps the
    // enemies' own shots short.
    float shotDrag = -1.f;
    // The body's drag in its own shot until it first touches something (below 0: its own drag): it sets
    // how far an enemy's shot reaches; after the touch its own drag stops it soon, so it rebounds off
    // the fighter without flying on through the field.
    float flightDrag = -1.f;
    // The boss's bounciness (below 0: the template's). Above 1 the big, heavy boss throws a shot back
    // faster than it came, so a shot at it runs on into the wave: a boss stage is won on long combos.
    float bossBounce = -1.f;
    // The bounciness in its own shot until it first touches something (below 0: its own): high, so
    // that an enemy bounces back off the fighter it hits, or a heavy one follows the shoved fighter
    // only slowly instead of pinning it to a wall.
    float flightBounce = -1.f;

    void TimeUpdate() override;
    void Start2() override;
    void Update2() override;
    void onCollisionEnter2D(Node other) override;
    void onTriggerEnter2D(Node other) override;

    void Set(std::shared_ptr<BugInfo> b, int atk, int lif);
    void LookPlayer();
    void GoFire();

private:
    void playerHit(Node other);
    float approachDrag(float speed);
    void takeBody();
    float ownDrag_ = -1.f;
    float ownBounce_ = -1.f;
    // Sets the collider's bounciness for inFlight_; called where inFlight_ changes, not at each frame.
    void setBounce();
    bool bounceStale_ = false; // the flight ended in this frame's update: setBounce() at the next one
    bool inFlight_ = false;    // launched by GoFire and not yet touching anything
    float launchSpeed_ = 0.f;  // the speed of a launch the physics has not yet stepped
    void defeat();
};

} // namespace game
