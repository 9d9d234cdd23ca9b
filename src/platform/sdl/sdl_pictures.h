#pragma once
// Decoded pictures, shared by every SDL renderer of the process. Decoding an SVG costs milliseconds,
// so each file (and each downloaded picture) is decoded once and its surface kept.
#include "platform/render_list.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine::sdl {

class PictureCache {
public:
    PictureCache() = default;
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;
    ~PictureCache();

    // ARGB8888 surface of a PNG/SVG file; null (and remembered as such) when it cannot be decoded.
    SDL_Surface* file(const std::string& path);
    // Pixels made at run time (downloaded pictures, captures): kept while the texture lives here.
    SDL_Surface* pixels(const TexturePtr& texture);

    std::size_t decodeCount() const { return decodes_; }

private:
    std::unordered_map<std::string, SDL_Surface*> files_;
    std::unordered_map<const Texture*, std::pair<TexturePtr, SDL_Surface*>> runtime_;
    std::size_t decodes_ = 0;
};

// Converts whatever SDL_image gave into the one format the drawers expect. Takes ownership.
SDL_Surface* toArgb(SDL_Surface* decoded);

} // namespace engine::sdl
