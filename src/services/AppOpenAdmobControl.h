#pragma once

#include "platform/core/scene_script.h"

namespace game {

// Kept from an earlier app-open controller; AppOpenControl does the work.
class AppOpenAdmobControl : public engine::SceneScript {
public:
    static bool OAdmobOpen;

private:
    static int Counter;

public:
    void start() override {}
    void onApplicationPause(bool) override {}
};

} // namespace game
