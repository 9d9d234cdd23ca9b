#pragma once

#include "framework/Base.h"

namespace game {

// The button that opens the social panels of the portrait and the landscape layout.
class TwitButton : public Base {
public:
    void Start2() override {}
    void Update2() override {}
    void SocialPanelOpen();
};

} // namespace game
