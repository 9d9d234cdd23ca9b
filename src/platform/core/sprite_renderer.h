#pragma once
// A sprite in the world. Drawing it belongs to the renderer backend; the core's visibility pass
// reads its bounds each frame (onBecameVisible / onBecameInvisible), so it lives with the core.
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math_types.h"

#include <memory>
#include <string>

namespace engine {

struct SpriteRenderer : ComponentOf<SpriteRenderer> {
    static constexpr const char* kTypeName = "SpriteRenderer";

    SpritePtr sprite;
    Color color = Color::white();
    // This renderer's own material instance (null = the default sprite material). Cloning a node
    // copies the instance, so changing one copy's texture offset leaves the others alone.
    std::shared_ptr<Material> material;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
    bool enabled = true;
    bool isVisible = false; // kept by the engine's visibility pass

    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer& o);
    SpriteRenderer& operator=(const SpriteRenderer& o);

    // The world-space box the sprite covers (node scale and rotation included); empty without a sprite.
    Bounds bounds() const;
    // The material, made on first use from the default so callers can change it.
    Material& editMaterial();
};

} // namespace engine
