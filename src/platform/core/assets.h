#pragma once
// Asset descriptions as the core keeps them: paths and metadata. Pixels, glyphs and samples are
// decoded by the drawing and audio backends, which key their caches by the file path.
#include "platform/core/math_types.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AssetKind { Text, Sprite, AudioClip, Font, Material, NodeTemplate };
const char* assetKindName(AssetKind kind);

// A picture file, or pixels made at run time (screen captures, downloaded pictures).
struct Texture {
    std::string path;           // resource path ("Sprites/ui"), or a name for run-time textures
    std::filesystem::path file; // empty for run-time textures
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba; // run-time pixels, rows from the top; empty for files
};

// A rectangle of a texture drawn as one picture.
struct Sprite {
    std::string name; // slice name, or the file's base name
    std::string path; // resource path it was loaded from
    std::shared_ptr<const Texture> texture;
    Rect rect;                   // pixels in the texture; origin at the bottom-left (y up)
    glm::vec2 pivot{0.5f, 0.5f}; // normalised within rect
    float pixelsPerUnit = 100.0f;
    // Edges that a sliced or tiled UI image keeps at their size while it stretches or repeats the
    // rest: left, bottom, right, top, in pixels of rect.
    glm::vec4 border{0.0f};

    // Size in world units before any node scale.
    glm::vec2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    // Half the size: the sprite's own extents about its centre.
    glm::vec2 extents() const { return size() * 0.5f; }
    // Local bounds about the node origin, pivot included.
    Rect localRect() const {
        glm::vec2 s = size();
        return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
    }
};

struct AudioClip {
    std::string name; // base name ("pichu")
    std::string path; // resource path ("Audio/pichu")
    std::filesystem::path file;
    float length = 0.0f; // seconds; 0 when the header does not tell (not read for .ogg)
    int channels = 0;
    int frequency = 0;
};

struct Font {
    std::string name;
    std::string path;
    std::filesystem::path file;                   // the font file to rasterise
    std::vector<std::filesystem::path> fallbacks; // tried in order for glyphs the file lacks
};

// A material: texture offset and scale (scrolling backgrounds) and a tint.
struct Material {
    std::string name;
    std::string path;
    std::shared_ptr<const Texture> texture; // may be null: the renderer's sprite is used
    glm::vec2 textureOffset{0.0f};
    glm::vec2 textureScale{1.0f};
    Color color = Color::white();
    std::string shader = "Sprites/Default";
};

using TexturePtr = std::shared_ptr<const Texture>;
using SpritePtr = std::shared_ptr<const Sprite>;
using AudioClipPtr = std::shared_ptr<const AudioClip>;
using FontPtr = std::shared_ptr<const Font>;
using MaterialPtr = std::shared_ptr<const Material>;

} // namespace engine
