#pragma once
// A camera's picture as a PNG file, for sharing a screenshot.
#include <cstdint>
#include <vector>

namespace engine {

class Engine;
struct Camera;

// Renders `camera` once into an off-screen target of width x height (the renderer gives the camera
// back its previous target), reads the pixels back as 24-bit RGB and answers them encoded as PNG.
// The headless renderer draws nothing but the camera's clear colour, so its capture is a picture of
// that colour. Throws std::runtime_error when the backend cannot render or the size is not positive.
std::vector<std::uint8_t> renderCameraToPng(Engine& engine, const Camera& camera, int width, int height);

} // namespace engine
