#include "behaviours/_Honoo.h"

#include "platform/core/device.h"
#include "platform/core/engine.h"

namespace game {

void _Honoo::Start2() {
    self().setLocalScale(self().localScale() * engine().device().range(0.5f, 1.f));
    const glm::vec3 s = self().localScale();
    sc = {s.x, s.y};
}

// The alpha starts at 2 so the flame shows fully for a second before it visibly fades.
void _Honoo::Update2() {
    const float dt = engine().deltaTime();
    br += dt * static_cast<float>(v);
    self().setLocalScale({sc.x * br, sc.y, 0.f});
    if (br > 1.f && v == 1)
        v = -1;
    if (br <= 0.5f && v == -1)
        v = 1;
    const glm::vec3 p = self().position();
    self().setPosition({p.x, p.y + dt * upy, 0.f});
    SetAlpha(node(), alf);
    alf -= dt;
    if (alf < 0.f)
        self().destroy();
}

} // namespace game
