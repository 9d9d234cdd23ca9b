#include "platform/sdl/sdl_pictures.h"

#include <SDL_image.h>

namespace engine::sdl {

SDL_Surface* toArgb(SDL_Surface* decoded) {
    if (!decoded) return nullptr;
    if (decoded->format->format == SDL_PIXELFORMAT_ARGB8888) return decoded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    return converted;
}

PictureCache::~PictureCache() {
    for (auto& [k, s] : files_) SDL_FreeSurface(s);
    for (auto& [k, e] : runtime_) SDL_FreeSurface(e.second);
}

SDL_Surface* PictureCache::file(const std::string& path) {
    auto it = files_.find(path);
    if (it != files_.end()) return it->second;
    ++decodes_;
    SDL_Surface* s = toArgb(IMG_Load(path.c_str()));
    if (!s) SDL_Log("picture %s: %s", path.c_str(), IMG_GetError());
    files_.emplace(path, s);
    return s;
}

SDL_Surface* PictureCache::pixels(const TexturePtr& texture) {
    auto it = runtime_.find(texture.get());
    if (it != runtime_.end()) return it->second.second;
    ++decodes_;
    SDL_Surface* s = nullptr;
    const int w = texture->width, h = texture->height;
    if (w > 0 && h > 0 && texture->rgba.size() >= static_cast<size_t>(w) * h * 4) {
        SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(texture->rgba.data()), w,
                                                               h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        if (view) {
            s = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(view);
        }
    }
    runtime_.emplace(texture.get(), std::make_pair(texture, s));
    return s;
}

} // namespace engine::sdl
