#include "behaviours/ScaleOTUp.h"

namespace game {

void ScaleOTUp::Start2() {
    const glm::vec3 s = self().localScale();
    bssc = {s.x, s.y};
}

void ScaleOTUp::ScaleUp() {
    if (aud)
        SoundOn2(aud);
    // Always from the scale taken at start, so a second pop within 0.7 s does not grow it further.
    self().setLocalScale({1.2f * bssc.x, 1.2f * bssc.y, 0.f});
    Node me = node();
    const glm::vec2 back = bssc;
    AddTimerAction(
        [me, back] {
            if (me)
                me->setLocalScale({back.x, back.y, 0.f});
        },
        0.7f);
}

} // namespace game
