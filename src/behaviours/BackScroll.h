#pragma once

#include "framework/Base.h"
#include "platform/core/scene_script.h"
#include "platform/core/script_registry.h"

namespace game {

// Scrolls the texture of a background sideways at a steady rate, looping every 1 / m_speed seconds.
class BackScroll : public engine::SceneScript {
private:
    ComponentRef<engine::SpriteRenderer> rend;
    float m_speed = 0.f;

public:
    void start() override;
    void update() override;

    static void describe(engine::ScriptClassBuilder<BackScroll>& c);
};

} // namespace game
