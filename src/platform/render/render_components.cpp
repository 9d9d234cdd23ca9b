/*
 * Loads VideoPlayer components from scene data and redirects their target node when nodes are
 * remapped.
 */
#include "platform/render/render_components.h"

#include "platform/core/component_types.h"

namespace engine {

void VideoPlayer::remapNodes(const NodeRemap& remap) {
    targetRawImage = remap.map(targetRawImage);
}

void registerRenderComponents(ComponentTypes& types) {
    // The playing and prepared flags are runtime state and are not read from the scene data.
    types.add(VideoPlayer::kTypeName, [](const ComponentReader& r) {
        auto& v = r.obtain<VideoPlayer>();
        r.read("url", v.url);
        r.read("playOnAwake", v.playOnAwake);
        r.read("isLooping", v.isLooping);
        r.read("enabled", v.enabled);
        r.reference("targetRawImage", [&v](Node t) { v.targetRawImage = std::move(t); });
    });
}

} // namespace engine
