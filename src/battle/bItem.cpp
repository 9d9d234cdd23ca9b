#include "battle/bItem.h"

#include "battle/battle_nodes.h"
#include "platform/compose/components.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"

namespace game {

void bItem::Start2() {
    rbody = ComponentRef<engine::Rigidbody2D>(node());
}

void bItem::onTriggerEnter2D(Node other) {
    if (step != 0 || !trg || other != trg)
        return;
    if (rbody) {
        rbody->gravityScale = 0.f;
        rbody->velocity = glm::vec2(0.f);
    }
    bsps = glm::vec2(self().position());
    auto& dev = engine().device();
    if (rbody) {
        rbody->gravityScale = 1.f;
        const float a = static_cast<float>(dev.range(-boundVal, boundVal));
        const float b = static_cast<float>(dev.range(boundVal / 5, boundVal));
        rbody->addForce(glm::vec2(a, b), engine::ForceMode2D::Force);
    }
    trg = Node{};
    step = 1;
    battle::Play(*this, "pichu");
}

void bItem::Update2() {
    if (step != 1 || self().position().y >= bsps.y - 0.1f)
        return;
    if (rbody) {
        rbody->gravityScale = 0.f;
        rbody->velocity = glm::vec2(0.f);
    }
    step = 2;
    // Solid from now on, so the fighter can pick it up.
    if (auto* col = self().get<engine::CircleCollider2D>())
        col->isTrigger = false;
    battle::Play(*this, "pichu");
}

} // namespace game
