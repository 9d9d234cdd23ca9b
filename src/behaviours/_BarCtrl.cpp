#include "behaviours/_BarCtrl.h"

#include "data/conversions.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"

namespace game {

namespace {

// A full value of 0 or less has no share to show: the bar is empty rather than infinitely long.
float share(float value, float full) {
    return full > 0.f ? value / full : 0.f;
}
} // namespace

glm::vec2 _BarCtrl::barSize() const {
    auto* rt = bsBar ? bsBar->get<engine::RectTransform>() : nullptr;
    return rt ? rt->size() : glm::vec2(0.f);
}

void _BarCtrl::Start2() {
    bsBar = self().parent();
    if (auto* rt = self().get<engine::RectTransform>())
        rt->setSize(barSize());
}

void _BarCtrl::Set(float full, float nxtVal) {
    bkNxtVal = nxtVal;
    if (!bsBar)
        bsBar = self().parent();
    bsVal = full;
    const glm::vec2 p = barSize();
    const float w = share(nxtVal, full) * p.x;
    if (auto* rt = self().get<engine::RectTransform>())
        rt->setSize({w, p.y});
    nx = mxx = w;
}

void _BarCtrl::Change(float full, float nxtVal) {
    const auto culture = data::NumberCulture::Current();
    engine::Log::info(data::FormatFloat(full, culture) + " : " + data::FormatFloat(nxtVal, culture));
    if (!bsBar)
        bsBar = self().parent();
    auto* rt = self().get<engine::RectTransform>();
    nx = rt ? rt->size().x : 0.f;
    const float t = share(nxtVal, full) * barSize().x;
    sx = t - nx;
    mxx = t;
}

// Only the upper end is clamped: a fall overshoots its target in the first frame and is pulled back
// onto it, so it shows at once.
void _BarCtrl::Update2() {
    nx = nx + sx * engine().deltaTime();
    if (nx > mxx)
        nx = mxx;
    if (auto* rt = self().get<engine::RectTransform>())
        rt->setSize({nx, barSize().y});
}

} // namespace game
