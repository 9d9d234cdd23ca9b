#pragma once

#include "platform/core/scene_script.h"

#include <glm/glm.hpp>

#include <memory>

namespace game {

// A node the player can drag about; let go, it springs back to where the drag began.
class _DDDrag : public engine::SceneScript {
public:
    std::shared_ptr<void> tObject;

private:
    glm::vec2 prevPos{0.f};

public:
    engine::Node parentTransform;

private:
    glm::vec3 screenPoint{0.f};
    glm::vec3 offset{0.f};

public:
    void onBeginDrag(const engine::PointerEvent& e) override;
    void onDrag(const engine::PointerEvent& e) override;
    void onEndDrag(const engine::PointerEvent& e) override;
};

} // namespace game
