#include "behaviours/oneScaleUp.h"

#include "platform/core/engine.h"

namespace game {

void oneScaleUp::start() {
    const glm::vec3 s = self().localScale();
    bs = {s.x, s.y};
}

void oneScaleUp::update() {
    tm += engine().deltaTime();
    if (!(tm > _tm))
        return;
    if (step == 0 || step == 2)
        self().setLocalScale(self().localScale() * 1.2f);
    if (step == 1 || step == 3)
        self().setLocalScale({bs.x, bs.y, 0.f});
    tm = 0.f;
    // Counting on while idle is harmless: only 0 to 3 act.
    if (step < 1000)
        step += 1;
}

// tm is left as it is, so the first growth comes within one period.
void oneScaleUp::OnStart() {
    step = 0;
}

} // namespace game
