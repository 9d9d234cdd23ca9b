#pragma once

#include "data/BugInfo.h"
#include "framework/Base.h"

#include <memory>
#include <string>

namespace engine {
struct Rigidbody2D;
} // namespace engine

namespace game {

// The player's fighter on the node "player": its bug's picture, stats and mass, the slingshot with the
// power gauge and the critical window, the launch, damping, the hit-stop hold and the stop test that
// starts the enemy turn; the enemies' hits and the item pick-ups on its body.
class bPlayer : public Base {
public:
    ComponentRef<engine::Rigidbody2D> rigid2d;
    glm::vec2 startPos{0.f, 0.f}; // pointer at the press, screen pixels
    float speed = 0.f;            // launch strength: 2 x the drag distance while held
    Node img;
    Node yaji; // the aim arrow
    int atack = 10;
    float life = 100.f;
    float bslife = 100.f;
    Node pBar;            // the power gauge bar "pgage"
    float bWitdh = 747.f; // full width of the gauge
    float bHeight = 36.7f;
    Node strike;             // the critical marker
    glm::vec2 bar{0.f, 0.f}; // the life bar's local scale at start
    std::string cimg = "btf74";
    std::shared_ptr<BugInfo> bi;
    bool tapmode = false;
    bool attackOn = false;
    float _bWitdh = 0.f;
    bool _bf = true; // the gauge is growing
    bool cliticalFlg = false;
    bool stopCheck = false;
    glm::vec2 bsVelocity{0.f, 0.f}; // the nothing-saved value of the hit-stop store
    glm::vec2 bkVelocity{0.f, 0.f};
    glm::vec2 vec{0.1f, 0.1f};
    int efAttack = 0; // hits left that the attack item doubles
    int efBlock = 0;  // enemy hits left that the guard item halves
    // The body's drag outside the fighter's own shot (below 0: the body's drag at all times). A fighter
    // braced this way is shoved a little by an enemy's hit instead of flying off into the others.
    float braceDrag = -1.f;
    // The collider's bounciness outside the fighter's own shot (below 0: its own at all times). Above
    // 1, an enemy that hits the braced fighter bounces back off it.
    float braceBounce = -1.f;

    void TimeUpdate() override {}
    void Start2() override;
    void Update2() override;
    void fixedUpdate() override;
    void onCollisionEnter2D(Node other) override;

    void Set(std::shared_ptr<BugInfo> mb);

    // The power factor of a release at gauge width w with the gauge's full width bw (1 up to the
    // middle of the 780-wide frame, then up to about 1.48 at a full gauge), and whether the release
    // falls in the critical window of a marker at local x m.
    static float PowerFactor(float fx);
    static float GaugeFx(float width, float bw);
    static bool InCriticalWindow(float fx, float markerX);

private:
    void release();
    void enemyHit(Node other);
    void pickUp(Node other);

    bool barTaken_ = false; // the life bar's full scale is recorded once
    float shotDrag_ = -1.f; // the body's own drag, that of the shot
    float shotBounce_ = -1.f;
};

} // namespace game
