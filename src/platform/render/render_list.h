#pragma once
// What one camera sees this frame, flattened into draw commands in screen pixels (origin top-left,
// y down, as the backends draw). Built in the core from the node tree, so ordering, culling and UI
// layout are tested without a window; the SDL backend only rasterises and blits.
#include "platform/core/assets.h"
#include "platform/render/render_components.h"
#include "platform/ui/text_markup.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Every part compares by value, so a frame that would draw exactly what the last one drew is seen.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct DrawImage {
    TexturePtr texture;           // null: a plain white quad tinted by `color`
    PixelRect source{0, 0, 1, 1}; // 0..1 of the picture, top-down
    glm::vec2 center{0};          // where the picture's centre lands, screen pixels
    glm::vec2 size{0};            // drawn size in screen pixels
    glm::vec2 pivot{0.5f};        // rotation point, fraction of the drawn size
    float angle = 0;              // degrees, clockwise on screen
    bool flipX = false, flipY = false;
    Color color;
    glm::vec2 uvOffset{0}; // material texture offset: the picture wraps around
    friend bool operator==(const DrawImage&, const DrawImage&) = default;
};

struct DrawText {
    std::vector<std::string> fontFiles; // first the font, then its fallbacks for missing glyphs
    std::vector<TextRun> runs;
    float pixelSize = 14;                     // font size in screen pixels
    float minPixelSize = 0, maxPixelSize = 0; // best fit range when bestFit
    bool bestFit = false;
    PixelRect box; // unrotated box in screen pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    Color outlineColor = Color::black();
    float outlinePixels = 0; // rim around the glyphs, in screen pixels; none below half a pixel
    float angle = 0;
    std::string language; // the text's language ("ja", "en"), for line breaks
    friend bool operator==(const DrawText&, const DrawText&) = default;
};

struct DrawCommand {
    enum class Kind { Image, Text } kind = Kind::Image;
    DrawImage image;
    DrawText text;
    // Drawn only inside `clip` (screen pixels) when set: the content of a scroll view shows
    // through its viewport only.
    bool clipped = false;
    PixelRect clip;
    friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

struct RenderList {
    int width = 0, height = 0; // target size in pixels
    Color clearColor = Color::black();
    PixelRect viewport; // where the camera's view lands (bars outside)
    std::vector<DrawCommand> commands;
    friend bool operator==(const RenderList&, const RenderList&) = default;
};

class Engine;
struct Camera;

// Flattens what `camera` sees into `out`: sprite renderers and canvases ordered by sorting layer,
// sorting order, then depth (farther first), UI inside a canvas in hierarchy order. `viewport` is
// where the camera's view lands in a target of width x height pixels. The viewport of a scroll
// view clips what lies under it; what it hides entirely is left out.
class RenderListBuilder {
public:
    void build(Engine& engine, const Camera& camera, int width, int height, PixelRect viewport,
               RenderList& out);
    // The last list built shows something that changes with the frame time alone (a blinking caret).
    bool dependsOnTime() const { return dependsOnTime_; }

private:
    std::vector<std::string> fontFiles(Engine& engine, const struct Text& text);
    std::vector<std::pair<std::string, std::vector<std::string>>> fontCache_;
    bool dependsOnTime_ = false;
};

// The list a renderer draws at each frame, built again only when it may differ from the last one:
// when the world may have changed since (Engine::drawChanges), or what frames it did (target,
// viewport, camera view, language). An idle screen then costs no walk over its nodes. A component
// written through a pointer kept from an earlier frame is not seen as a change (reach it through
// its node again); once a second of frame time the list is built anyway, so such a write is late
// by that much at worst instead of never showing.
class FrameRenderList {
public:
    // What is drawn over the world (adverts): asked at every frame, so it must be cheap.
    using Overlay = std::function<void(Engine&, RenderList&)>;

    // Brings list() up to date; answers whether it differs from what the last call left.
    bool update(Engine& engine, const Camera& camera, int width, int height, PixelRect viewport,
                const Overlay& overlay = {});
    const RenderList& list() const { return list_; }
    // The next update builds the list again whatever it sees.
    void invalidate() { built_ = false; }
    // How many times update walked the nodes.
    std::size_t builds() const { return builds_; }

private:
    struct Frame {
        int width = 0, height = 0;
        PixelRect viewport;
        const Camera* camera = nullptr;
        Rect view;
        Color clear;
        std::string language;
        friend bool operator==(const Frame&, const Frame&) = default;
    };
    RenderListBuilder builder_;
    RenderList list_, previous_, overlay_;
    std::size_t worldCommands_ = 0; // list_'s commands before the overlay's
    std::uint64_t revision_ = 0;
    double builtAt_ = 0; // frame time
    Frame frame_;
    bool built_ = false;
    std::size_t builds_ = 0;
};

// The part of the target that drawing `after` over a target showing `before` changes: the box around
// the commands that differ, each taken where it lay before and where it lies now (`*Bounds` hold
// the pixels each command may touch, one per command). Lists of the same length are compared
// command by command; otherwise what lies between their common start and their common end
// differs. Empty when the lists are alike.
PixelRect changedArea(const RenderList& before, const std::vector<PixelRect>& beforeBounds,
                      const RenderList& after, const std::vector<PixelRect>& afterBounds);

// The picture-decoding seam: the SDL library installs a decoder for downloaded picture bytes
// (SDL_image); without one (headless) a picture keeps only the size its PNG header tells.
using ImageDecoder = TexturePtr (*)(const std::vector<std::uint8_t>& bytes, const std::string& name);
void setImageDecoder(ImageDecoder decoder);
TexturePtr decodeImage(const std::vector<std::uint8_t>& bytes, const std::string& name);

} // namespace engine
