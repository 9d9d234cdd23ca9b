#pragma once
// What is drawn: sprites in the world and the UI graphics under a canvas. Drawing itself belongs to
// the renderer backend; these are the data it reads.
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math_types.h"
#include "platform/core/scene_node.h"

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

// UI picture filling its RectTransform.
struct Image : ComponentOf<Image> {
    static constexpr const char* kTypeName = "Image";
    enum class Type { Simple, Sliced, Tiled, Filled };

    SpritePtr sprite;
    Color color = Color::white();
    std::shared_ptr<Material> material;
    bool raycastTarget = true;
    bool preserveAspect = false;
    Type type = Type::Simple;
    float fillAmount = 1.0f; // Filled images: share shown, filled from the left
    bool enabled = true;

    Image() = default;
    Image(const Image& o);
    Image& operator=(const Image& o);
};

// UI picture of a whole texture (downloaded pictures, video frames).
struct RawImage : ComponentOf<RawImage> {
    static constexpr const char* kTypeName = "RawImage";

    TexturePtr texture;
    Color color = Color::white();
    Rect uvRect{0, 0, 1, 1};
    bool raycastTarget = true;
    bool enabled = true;
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

// UI text. The text may carry the colour mark-up <color='red'>...</color> (and #rrggbb values).
struct Text : ComponentOf<Text> {
    static constexpr const char* kTypeName = "Text";

    std::string text;
    std::string fontPath; // resource path of the font description ("Font/nikumaru"), or a built-in name
    FontPtr font;
    int fontSize = 14;
    Color color = Color::black();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1.0f;
    bool richText = true;
    bool raycastTarget = true;
    bool enabled = true;
};

// Plays a video from a URL or file into a texture; the service layer drives it.
struct VideoPlayer : ComponentOf<VideoPlayer> {
    static constexpr const char* kTypeName = "VideoPlayer";
    void remapNodes(const NodeRemap& remap) override;

    std::string url;
    bool playOnAwake = false;
    bool isLooping = false;
    bool playing = false;
    bool prepared = false;
    Node targetRawImage; // where frames go, if anywhere
    bool enabled = true;

    void play() { playing = true; }
    void stop() { playing = false; }
    void pause() { playing = false; }
};

} // namespace engine
