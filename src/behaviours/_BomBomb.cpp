#include "behaviours/_BomBomb.h"

#include "platform/core/audio_source.h"
#include "platform/core/engine.h"

namespace game {

void _BomBomb::Start2() {
    const glm::vec3 s = self().localScale();
    sc = {s.x, s.y};
    invoke("bauha", 2.f);
}

// The period shrinks by Tm at every step; once it is below a frame the bomb pulses every frame.
void _BomBomb::Update2() {
    tm += engine().deltaTime();
    if (!(tm > _tm))
        return;
    if (bl)
        self().setLocalScale({Sc * sc.x, Sc * sc.y, 0.f});
    else
        self().setLocalScale({sc.x, sc.y, 0.f});
    tm = 0.f;
    bl = !bl;
    _tm *= Tm;
    if (auto* a = self().get<engine::AudioSource>())
        a->pitch += 0.1f;
}

void _BomBomb::bauha() {
    if (_BombCallBack)
        _BombCallBack();
}

} // namespace game
