/*
 * Takes a dropped item from its fall to rest in one direction, with step guarding each stage.
 * Touching the spot held in trg starts the bounce and records its height and the field's box. The
 * frame update then turns the item at the side walls and settles it once it has fallen back below
 * that height. After that both handlers return at once.
 */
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
        // The upward part starts at a fifth of boundVal, so 50 gives at least 10 and the item
        // always leaves upward.
        const float b = static_cast<float>(dev.range(boundVal / 5, boundVal));
        rbody->addForce(glm::vec2(a, b), engine::ForceMode2D::Force);
    }
    trg = Node{};
    step = 1;
    field_ = battle::FieldInside(*this);
    battle::Play(*this, "pichu");
}

float bItem::radius() const {
    const auto* col = self().get<engine::CircleCollider2D>();
    return col ? col->worldRadius() : 0.f;
}

void bItem::Update2() {
    if (step != 1)
        return;
    const glm::vec3 at = self().position();
    // Off the field's sides the bounce turns back in.
    if (field_ && rbody) {
        const float r = radius();
        glm::vec2& v = rbody->velocity;
        if ((at.x < field_->lo.x + r && v.x < 0.f) || (at.x > field_->hi.x - r && v.x > 0.f))
            v.x = -v.x;
    }
    // After a bounce at y = 2 it settles only below 1.9; the margin keeps it from settling in the
    // frame it bounces.
    if (at.y >= bsps.y - 0.1f)
        return;
    if (rbody) {
        rbody->gravityScale = 0.f;
        rbody->velocity = glm::vec2(0.f);
    }
    // It settles inside the walls, whatever the frame's step carried it past.
    if (field_) {
        const glm::vec2 kept = field_->keep(glm::vec2(at), radius());
        if (kept != glm::vec2(at))
            self().setPosition(glm::vec3(kept, at.z));
    }
    step = 2;
    // Solid from now on, so the fighter can pick it up.
    if (auto* col = self().get<engine::CircleCollider2D>())
        col->isTrigger = false;
    battle::Play(*this, "pichu");
}

} // namespace game
