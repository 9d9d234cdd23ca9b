#pragma once

#include "framework/Base.h"

namespace game {

// Starts the advertising service once per process and puts up the banner; later starts only show
// the banner again.
class _MobileAdsInitialize : public Base {
public:
    static bool Starting;

    void Start2() override;
    void Update2() override {}
};

} // namespace game
