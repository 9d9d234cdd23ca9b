#pragma once

#include "framework/Base.h"

namespace game {

// The coin bonus scene: the coin balance, and a button that pays 300 coins for a watched rewarded
// advert at most once an hour, followed by a shower of coins.
class kkMain : public Base {
public:
    static constexpr int RewardCoins = 300;
    static constexpr int RainCoins = 30;

    void TimeUpdate() override;
    void Start2() override;
    void Update2() override {}

    void AdmCheck();
    void AdmStart();
    // What the advert pays, run by the rewarded-advert controller once the viewer has earned it.
    void Reward();

private:
    void showCoins();
};

} // namespace game
