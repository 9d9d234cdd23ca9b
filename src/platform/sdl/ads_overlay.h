#pragma once
// The advertising service's overlay as draw commands: the banner strip along the bottom and a
// full-screen advert over everything, appended after the game's own commands so they cover it.
#include "platform/ads/ads_service.h"
#include "platform/render/render_list.h"

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace engine::sdl {

// Appends what `overlay` shows, placed in the list's viewport.
void appendAdOverlay(Engine& engine, const AdOverlay& overlay, RenderList& list);

// The same for the running engine's advertising service (nothing when there is none).
void appendAdOverlay(Engine& engine, RenderList& list);

// The picture files of `pictures` (sprite paths, as the service lists them); those that cannot be
// found are left out.
std::vector<std::string> advertPictureFiles(Engine& engine, const std::vector<std::string>& pictures);

} // namespace engine::sdl
