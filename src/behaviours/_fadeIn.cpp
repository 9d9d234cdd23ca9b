#include "behaviours/_fadeIn.h"

namespace game {

void _fadeIn::Start2() {}
void _fadeIn::Update2() {}

void _fadeIn::TimeUpdate() {
    auto* rt = self().get<engine::RectTransform>();
    Node parent = self().parent();
    auto* prt = parent ? parent->get<engine::RectTransform>() : nullptr;
    if (!rt || !prt)
        return; // nothing to fit into
    const glm::vec3 s = self().localScale();
    const float w = rt->size().x * s.x;
    const float h = rt->size().y * s.y;
    const glm::vec2 ps = prt->size();
    // A tenth of slack, so the panel stops a little larger than its parent rather than smaller.
    if (h > 1.1f * ps.y && w > 1.1f * ps.x)
        self().setLocalScale(s * 0.9f);
}

} // namespace game
