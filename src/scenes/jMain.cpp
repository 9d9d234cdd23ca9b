/*
 * Turns on one random hint, if "helps" holds any, and sets the timer for "SampleScene" outside
 * that check, so a scene without hints still moves on.
 */
#include "scenes/jMain.h"

#include "platform/core/device.h"
#include "platform/core/engine.h"

namespace game {

namespace {
constexpr float kHintSeconds = 2.f;
} // namespace

void jMain::Start2() {
    if (Node helps = GO("helps")) {
        const std::vector<Node> hints = GetMyChildOnly(helps);
        if (!hints.empty())
            hints[static_cast<std::size_t>(engine().device().range(0, static_cast<int>(hints.size())))]
                ->setActive(true);
    }
    AddTimerAction([this] { LoadScene("SampleScene"); }, kHintSeconds);
}

} // namespace game
