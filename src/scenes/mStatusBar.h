#pragma once

#include "framework/Base.h"

namespace game {

// The coin balance at the top of the menu scenes.
class mStatusBar : public Base {
public:
    void Start2() override;
    void Update2() override {}
    // Other scenes call this after spending coins.
    void Reflesh();
};

} // namespace game
