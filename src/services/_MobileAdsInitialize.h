#pragma once

#include "framework/Base.h"

#include <string>

namespace game {

// Starts the advertising service once per process and puts up the banner; later starts only show
// the banner again.
class _MobileAdsInitialize : public Base {
public:
    static bool Starting;

    void Start2() override;
    void Update2() override {}

private:
    // The template's copy at the top of the scene; null, with one error line, when it cannot be made.
    Node copyOrLog(const std::string& path);
};

} // namespace game
