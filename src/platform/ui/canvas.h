#pragma once
// The UI root. It lies in the world in front of the camera and is scaled so that its rectangle fills
// the view exactly: always 1920 canvas units high, its width following the screen's aspect from the
// 1080 x 1920 reference. A UI node's world position is therefore comparable with a sprite's.
#include "platform/core/component.h"
#include "platform/core/math_types.h"
#include "platform/core/scene_node.h"

#include <string>

namespace engine {

struct Camera;

struct Canvas : ComponentOf<Canvas> {
    static constexpr const char* kTypeName = "Canvas";
    void remapNodes(const NodeRemap& remap) override;

    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float planeDistance = 10.0f; // from the camera; 10 puts the canvas on the world's z = 0 plane
    Node worldCamera;            // the main camera when null
    bool enabled = true;

    // Fits the canvas node to the camera's view (size, scale, position, rotation).
    void fitTo(const Camera& camera);
    // The camera this canvas follows (worldCamera, else the engine's main camera), or nullptr.
    const Camera* camera() const;
};

} // namespace engine
