#pragma once

#include "platform/core/scene_script.h"

namespace game {

// The pointer state of a button node, with one press edge and one release edge, each held until the
// first reader takes it.
class ButtonState : public engine::SceneScript {
private:
    bool pressed = false;
    bool down = false;
    bool up = false;

public:
    void OnPointerDown();
    void OnPointerUp();
    bool IsPressed() const { return pressed; }
    bool IsDown();
    bool IsUp();

    // The node's own pointer events drive it. A press that ends without a click (a drag took it, or
    // the finger left the node) is let go without a release edge, so no relay reads it as a tap.
    void onPointerDown(const engine::PointerEvent&) override { OnPointerDown(); }
    void onPointerUp(const engine::PointerEvent& e) override {
        if (e.eligibleForClick)
            OnPointerUp();
        else
            pressed = false;
    }
};

} // namespace game
