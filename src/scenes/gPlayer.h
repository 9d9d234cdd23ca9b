#pragma once

#include "framework/Base.h"

#include <memory>
#include <string>

namespace engine {
struct Rigidbody2D;
} // namespace engine

namespace game {

class BugInfo;

// The slingshot bug of the egg draw: pressed, dragged back and let go like the battle's fighter, but
// at any time, without turns, gauge or damage. It cracks the eggs it touches.
class gPlayer : public Base {
private:
    ComponentRef<engine::Rigidbody2D> rigid2d;
    glm::vec2 startPos{0.f, 0.f}; // pointer at the press, screen pixels
    float speed = 1000.f;
    Node img;
    Node yaji;
    std::string cimg = "btl111";
    bool tapmode = false;

public:
    void TimeUpdate() override {}
    void Start2() override;
    void Update2() override;
    void fixedUpdate() override;

    void Set(std::shared_ptr<BugInfo> mb) {}
};

} // namespace game
