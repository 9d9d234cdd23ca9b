#pragma once
// The UI graphics under a canvas: pictures and texts filling their RectTransform. The renderer
// draws them; the pointer hit test asks which of them take rays.
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math_types.h"

#include <memory>
#include <string>

namespace engine {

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
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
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
    // A rim of this colour around every glyph, `outlineWidth` canvas units wide (none at 0), so a
    // text stays readable over a busy picture.
    Color outlineColor = Color::black();
    float outlineWidth = 0;
    bool richText = true;
    bool raycastTarget = true;
    bool enabled = true;
};

} // namespace engine
