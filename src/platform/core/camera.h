#pragma once
// Orthographic camera. It looks along +z; orthographicSize is half the view's height in world
// units; the aspect follows the screen unless set.
#include "platform/core/component.h"
#include "platform/core/math_types.h"

#include <optional>

namespace engine {

struct Camera : ComponentOf<Camera> {
    static constexpr const char* kTypeName = "Camera";

    float orthographicSize = 5.0f;
    std::optional<float> aspectOverride; // width / height; the screen's when unset
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = -1.0f;
    unsigned cullingMask = 0xffffffffu;
    bool enabled = true;

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // Viewport: (0,0) bottom-left .. (1,1) top-right; z is the distance in front of the camera.
    glm::vec3 viewportToWorld(glm::vec3 viewport) const;
    glm::vec3 worldToViewport(glm::vec3 world) const;
    // Screen: pixels, origin at the bottom-left; z as for the viewport.
    glm::vec3 worldToScreen(glm::vec3 world) const;
    glm::vec3 screenToWorld(glm::vec3 screen) const;
    glm::vec3 viewportToScreen(glm::vec3 viewport) const;
    glm::vec3 screenToViewport(glm::vec3 screen) const;
    // The view's rectangle in world x / y.
    Rect worldView() const;
};

} // namespace engine
