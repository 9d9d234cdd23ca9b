#include "scenes/gPlayer.h"

#include "battle/battle_nodes.h"
#include "battle/slingshot.h"
#include "behaviours/_Animation.h"
#include "platform/compose/components.h"
#include "platform/core/engine.h"

#include <cmath>

namespace game {

void gPlayer::Start2() {
    rigid2d = ComponentRef<engine::Rigidbody2D>(node());
    speed = 1000.f;
    img = GO(node(), {"img"});
    ShowBugFrames(*this, img, cimg);
    yaji = GO(img, {"yaji"});
    yaji->setActive(false);
}

void gPlayer::Update2() {
    if (auto f = slingshot::MovingFacing(rigid2d->velocity))
        img->setLocalRotation(battle::ZRotation(*f));

    const engine::InputState& in = engine().input();
    const glm::vec2 pointer = in.pointerPosition();
    const slingshot::Touch touch =
        slingshot::Classify(in.buttonDown(0), in.buttonUp(0), in.buttonHeld(0), tapmode);
    if (touch == slingshot::Touch::Press || touch == slingshot::Touch::Tap) {
        startPos = pointer;
        tapmode = true;
        yaji->setActive(true);
        // A tap quicker than a frame ends its press at once.
        if (touch == slingshot::Touch::Tap) {
            tapmode = false;
            yaji->setActive(false);
        }
    } else if (touch == slingshot::Touch::Release) {
        tapmode = false;
        // The strength of the last held frame: a release right after the press flings nowhere.
        rigid2d->addForce(slingshot::LaunchForce(startPos, pointer, speed, rigid2d->mass));
        yaji->setActive(false);
    }

    if (tapmode) {
        const slingshot::Drag d =
            slingshot::Held(startPos, pointer, slingshot::ReferencePixelScale(engine().screenHeight()));
        // Without a drag there is no aim: a tap (on a button, say) leaves the bug facing as it was.
        if (d.dir != glm::vec2(0.f))
            img->setLocalRotation(battle::ZRotation(d.facing));
        yaji->setLocalScale(d.arrow);
        speed = d.speed;
    }
}

void gPlayer::fixedUpdate() {
    engine::Rigidbody2D* rb = rigid2d.get();
    if (!rb)
        return;
    rb->velocity *= 0.98f;
    if (std::abs(rb->velocity.x) < 0.1f && std::abs(rb->velocity.y) < 0.1f)
        rb->velocity = glm::vec2(0.f);
}

} // namespace game
