#pragma once
// The advertising service's overlay as draw commands: the banner strip along the bottom and a
// full-screen advert over everything, appended after the game's own commands so they cover it.
#include "platform/ads/ads_service.h"
#include "platform/render/render_list.h"

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace engine::sdl {

// Whether a full-screen advert's picture file can be drawn now; null: always (it is decoded when
// drawn). A window answers false while the picture is decoded in the background: decoding a
// full-screen picture takes longer than a frame, so the advert opens on its backdrop and close
// button and its picture comes in a frame or two later, as a phone's adverts do.
using AdPictureReady = std::function<bool(const std::string& file)>;

// Appends what `overlay` shows, placed in the list's viewport.
void appendAdOverlay(Engine& engine, const AdOverlay& overlay, RenderList& list,
                     const AdPictureReady& ready = {});

// The same for the running engine's advertising service (nothing when there is none).
void appendAdOverlay(Engine& engine, RenderList& list, const AdPictureReady& ready = {});

} // namespace engine::sdl
