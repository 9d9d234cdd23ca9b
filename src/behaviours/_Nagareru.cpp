#include "behaviours/_Nagareru.h"

#include "platform/core/audio_source.h"
#include "platform/core/engine.h"

namespace game {

void _Nagareru::Start2() {
    if (auto* body = RigidBody.get()) {
        body->gravityScale = 0.f;
        body->addForce({100.f, 0.f}, engine::ForceMode2D::Force);
    }
    invoke("Del", DelTime);
    invoke("Flg", DelTime * 0.5f);
    sc = self().localScale();
    // The shot's sound comes from the scene's main node, so it is not cut off when the shot goes.
    if (Node main = GO("Main"); main && audAtck)
        if (auto* a = main->get<engine::AudioSource>())
            a->playOneShot(audAtck);
}

void _Nagareru::Update2() {
    const float dt = engine().deltaTime();
    ParticleStart("Prefab/box2", 1, node());
    self().setLocalRotation(self().localRotation() *
                            glm::angleAxis(glm::radians(540.f * dt), glm::vec3(0.f, 0.f, 1.f)));
    if (f && scaleFlg) {
        self().setLocalScale(scale * sc);
        scale -= 2.f * dt;
    }
}

void _Nagareru::Del() {
    self().destroy();
}
void _Nagareru::Flg() {
    f = true;
}

} // namespace game
