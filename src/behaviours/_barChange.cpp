#include "behaviours/_barChange.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"

namespace game {

void _barChange::start() {
    if (auto* rt = self().get<engine::RectTransform>())
        bsize = {rt->size().x, rt->size().y, 0.f};
}

void _barChange::Set(float start, float end) {
    bsize = {100.f, 10.f, 0.f};
    if (auto* rt = self().get<engine::RectTransform>())
        rt->setSize({100.f * start, 10.f});
    sa = sab = 100.f * end - 100.f * start;
}

// The last step adds only what is left, so the bar lands exactly on its end width.
void _barChange::update() {
    if (!(sa > 0.f))
        return;
    auto* rt = self().get<engine::RectTransform>();
    if (!rt)
        return;
    const float step = sab * engine().deltaTime();
    const float w = rt->size().x + std::min(sa, step);
    sa = sa < step ? 0.f : sa - step;
    rt->setSize({w, bsize.y});
}

} // namespace game
