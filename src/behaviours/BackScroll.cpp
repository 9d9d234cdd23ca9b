#include "behaviours/BackScroll.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

namespace game {

// The speed is set per background on its template, so it is registered though the script keeps it.
void BackScroll::describe(engine::ScriptClassBuilder<BackScroll>& c) {
    c.field("m_speed", &BackScroll::m_speed);
}

void BackScroll::start() {
    rend = ComponentRef<engine::SpriteRenderer>(node());
}

// From the engine's running time rather than a count of this script's own, so every background with
// the same speed stays in step however late it started.
void BackScroll::update() {
    engine::SpriteRenderer* r = rend.get();
    if (!r)
        return;
    const double t = engine().time() * static_cast<double>(m_speed);
    const float u = static_cast<float>(t - std::floor(t));
    r->editMaterial().textureOffset = glm::vec2(u, 0.f);
}

} // namespace game
