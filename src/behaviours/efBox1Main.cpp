#include "behaviours/efBox1Main.h"

#include "platform/core/device.h"
#include "platform/core/engine.h"

namespace game {

void efBox1Main::Start2() {
    self().setLocalScale(self().localScale() * Scale);
    if (TimeDelete) {
        Node me = node();
        AddTimerAction(
            [me] {
                if (me)
                    me->destroy();
            },
            0.5f);
    }
}

void efBox1Main::Update2() {}

void efBox1Main::TimeUpdate() {
    Node box = Copy("Sprites/effect/boxr1");
    const float r = engine().device().range(-0.2f * Scale, 0.2f * Scale);
    const glm::vec3 p = self().position();
    box->setPosition({p.x + r, p.y, 0.f});
    // An emitter without a sprite of its own leaves the box as its template made it.
    if (auto* mine = self().get<engine::SpriteRenderer>()) {
        if (auto* sr = box->get<engine::SpriteRenderer>())
            sr->color = mine->color;
        SetSortingAll(box, mine->sortingLayerName, mine->sortingOrder);
    }
}

} // namespace game
