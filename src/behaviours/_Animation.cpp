#include "behaviours/_Animation.h"

#include "behaviours/AnimEnd.h"

#include "platform/core/engine.h"
#include "platform/render/render_components.h"

namespace game {

void _Animation::showFrame() {
    if (idx < 0 || idx >= static_cast<int>(sprites.size()))
        return;
    if (auto* i = img.get())
        i->sprite = sprites[idx];
    if (auto* s = spr.get())
        s->sprite = sprites[idx];
}

void _Animation::Start2() {
    if (!SpriteName.empty()) {
        // A sheet gives its slices in order; a plain picture is a list of one.
        auto all = engine().resources().loadSlices(SpriteName);
        if (all.empty())
            if (auto one = engine().resources().loadSprite(SpriteName))
                all.push_back(one);
        sprites.assign(all.begin(), all.end());
    }
    if (self().get<engine::Image>()) {
        ifCameraOff = true;
        img = ComponentRef<engine::Image>(node());
    } else if (self().get<engine::SpriteRenderer>()) {
        spr = ComponentRef<engine::SpriteRenderer>(node());
    }
    showFrame();
}

void _Animation::Update2() {
    if (animStop)
        return;
    // Nothing to animate: an empty list, or a ping-pong without a second frame to turn at.
    if (sprites.empty() || (Return && sprites.size() < 2))
        return;
    ttime += engine().deltaTime();
    if (!(ttime > delTime))
        return;

    // A sprite outside the view keeps counting without being redrawn; UI images always show.
    if (ifCameraOff || ifCameraIn())
        showFrame();

    const int count = static_cast<int>(sprites.size());
    if (Return) {
        idx += cnt;
        if (LastDeleteReturn && cnt == -1 && idx < 0) {
            if (_wcLastCallBack)
                _wcLastCallBack();
            node()->destroy();
        }
        if (cnt == -1 && idx < 0) {
            idx = 1;
            cnt = 1;
        }
        if (cnt == 1 && idx >= count) {
            idx -= 2;
            cnt = -1;
        }
    } else {
        idx += 1;
        if (idx >= count) {
            if (LastDeleteDelay > 0.f) {
                Node me = node();
                AddTimerAction(
                    [me] {
                        if (me)
                            me->destroy();
                    },
                    LastDeleteDelay);
                animStop = true;
                return;
            }
            if (LastDelete) {
                if (_wcLastCallBack)
                    _wcLastCallBack();
                // A node that says how its animation ends (AnimEnd) removes itself that way.
                if (auto* end = self().script<AnimEnd>(); !(end && end->callMethod("ObjDestroy")))
                    node()->destroy();
            }
            idx = 0;
        }
    }
    // Time beyond the period is dropped: every tick is at least one period after the last.
    ttime = 0.f;
}

void ShowBugFrames(Base& b, const engine::Node& picture, const std::string& image) {
    if (!picture)
        return;
    const Base::Sprite f1 = b.LoadSprite("cAmin/" + image + "_001");
    const Base::Sprite f2 = b.LoadSprite("cAmin/" + image + "_002");
    if (auto* ui = picture->get<engine::Image>())
        ui->sprite = f1;
    if (auto* sr = picture->get<engine::SpriteRenderer>())
        sr->sprite = f1;
    if (auto* anim = picture->script<_Animation>()) {
        // The template's list may be shorter; the two bug frames always go to elements 0 and 1.
        if (anim->sprites.size() < 2)
            anim->sprites.resize(2);
        anim->sprites[0] = f1;
        anim->sprites[1] = f2;
    }
}

} // namespace game
