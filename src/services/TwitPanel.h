#pragma once

#include "framework/Base.h"

namespace game {

// The social panel under the canvas; opening it does nothing yet.
class TwitPanel : public Base {
private:
    [[maybe_unused]] bool twiFlg = false; // kept for its place in the class; nothing reads it

public:
    void Start2() override {}
    void Update2() override {}
    void TwitterOpen();
};

} // namespace game
