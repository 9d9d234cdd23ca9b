/*
 * Checks the size, has the engine's renderer draw the camera into a byte buffer and encodes that
 * as PNG.
 */
#include "platform/services/share_capture.h"

#include "platform/core/backends.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/render/render_png.h"

#include <stdexcept>
#include <string>

namespace engine {

std::vector<std::uint8_t> renderCameraToPng(Engine& engine, const Camera& camera, int width, int height) {
    if (width <= 0 || height <= 0)
        throw std::runtime_error("cannot capture a " + std::to_string(width) + " x " +
                                 std::to_string(height) + " picture");
    std::vector<std::uint8_t> rgb;
    if (!engine.renderer().renderToRgb(engine, camera, width, height, rgb))
        throw std::runtime_error("the renderer cannot draw off-screen");
    // The encoder gets a bare pointer without a length, so the size is checked here. 1920 x 1080
    // needs 6220800 bytes; the cast keeps the product out of int.
    if (rgb.size() < static_cast<std::size_t>(width) * height * 3)
        throw std::runtime_error("the renderer gave too few pixels");
    return encodePngRgb(width, height, rgb.data());
}

} // namespace engine
