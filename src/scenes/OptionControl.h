#pragma once

#include "framework/Base.h"

namespace game {

// The options panel: the player name that goes with ranking posts, and the sound-effect switch.
// It refreshes itself every time the panel is shown.
class OptionControl : public Base {
public:
    void Start2() override {}
    void Update2() override {}
    void onEnable() override;

    void Close();
    void AudioControl();

private:
    // The sound button, looked up afresh at every use: the panel's enable hook runs before its
    // children count as active, and a cached miss from then would stick for the panel's life.
    Node audVolButton();
};

} // namespace game
