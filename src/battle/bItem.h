#pragma once

#include "battle/battle_nodes.h"
#include "framework/Base.h"

#include <optional>

namespace engine {
struct Rigidbody2D;
} // namespace engine

namespace game {

// A dropped item: it falls through everything onto its drop spot, bounces once, falls back a little,
// then stands still and solid until the player's fighter picks it up. Its bounce keeps inside the
// walls, so it lands where the fighter can reach it, never off the field under the gauge.
class bItem : public Base {
public:
    ComponentRef<engine::Rigidbody2D> rbody;
    glm::vec2 bsps{0.f, 0.f}; // where it bounced
    int boundVal = 50;        // bounce strength
    int step = 0;             // 0 falling, 1 bounced, 2 settled
    Node trg;                 // the drop spot

    void Start2() override;
    void Update2() override;
    void onTriggerEnter2D(Node other) override;

private:
    float radius() const;
    std::optional<battle::FieldBox> field_; // the walls' inside, read at the bounce
};

} // namespace game
