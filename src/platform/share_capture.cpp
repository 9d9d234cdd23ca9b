/*
 * Draws what a camera sees into an off-screen RGB buffer of the asked size and returns it as PNG
 * bytes. The engine's current renderer does the drawing; a null renderer is excused from it, and
 * the picture is then filled with the camera's background colour.
 */
#include "share_capture.h"

#include "backends.h"
#include "camera.h"
#include "engine.h"
#include "headless/headless_backends.h"
#include "render_png.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

namespace {

std::uint8_t channel(float v) {
    // Clamping first keeps an out-of-range colour from wrapping in the byte; 0.5 becomes 127.5 and
    // rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

std::vector<std::uint8_t> renderCameraToPng(Engine& engine, const Camera& camera, int width, int height) {
    if (width <= 0 || height <= 0)
        throw std::runtime_error("cannot capture a " + std::to_string(width) + " x " +
                                 std::to_string(height) + " picture");
    std::vector<std::uint8_t> rgb;
    Renderer& renderer = engine.renderer();
    if (!renderer.renderToRgb(engine, camera, width, height, rgb)) {
        if (!dynamic_cast<NullRenderer*>(&renderer))
            throw std::runtime_error("the renderer cannot draw off-screen");
        const std::uint8_t px[3] = {channel(camera.backgroundColor.r), channel(camera.backgroundColor.g),
                                    channel(camera.backgroundColor.b)};
        rgb.resize(static_cast<std::size_t>(width) * height * 3);
        for (std::size_t k = 0; k < rgb.size(); k += 3)
            std::copy(px, px + 3, rgb.begin() + static_cast<long>(k));
    }
    // The encoder gets a bare pointer without a length, so a short buffer has to be caught here: 2
    // x 2 pixels need 12 bytes.
    if (rgb.size() < static_cast<std::size_t>(width) * height * 3)
        throw std::runtime_error("the renderer gave too few pixels");
    return encodePngRgb(width, height, rgb.data());
}

} // namespace engine
