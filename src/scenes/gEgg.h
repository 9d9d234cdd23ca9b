#pragma once

#include "framework/Base.h"

#include <memory>

namespace game {

class BugInfo;

// One egg of a draw. The slingshot bug cracks it open on touch; otherwise the draw opens it a moment
// after it appeared. It hatches into the bug it holds, which hops and flies into the cage.
class gEgg : public Base {
public:
    std::shared_ptr<BugInfo> bi; // the bug that hatches from this egg

    void Start2() override {}
    void Update2() override {}
    void onCollisionEnter2D(Node other) override;
    void onTriggerEnter2D(Node other) override;

    void Open();
};

} // namespace game
