#pragma once
// What is drawn: sprites in the world (core), the UI graphics under a canvas (ui), and the video
// player whose frames go into a RawImage. Drawing itself belongs to the renderer backend; these are
// the data it reads.
#include "platform/core/component.h"
#include "platform/core/scene_node.h"
#include "platform/core/sprite_renderer.h"
#include "platform/ui/ui_graphics.h"

#include <string>

namespace engine {

// Plays a video from a URL or file into a texture; the service layer drives it.
struct VideoPlayer : ComponentOf<VideoPlayer> {
    static constexpr const char* kTypeName = "VideoPlayer";
    void remapNodes(const NodeRemap& remap) override;

    std::string url;
    bool playOnAwake = false;
    bool isLooping = false;
    bool playing = false;
    bool prepared = false;
    Node targetRawImage; // where frames go, if anywhere
    bool enabled = true;

    void play() { playing = true; }
    void stop() { playing = false; }
    void pause() { playing = false; }
};

class ComponentTypes;
// The rendering folder's types for scene files: VideoPlayer.
void registerRenderComponents(ComponentTypes& types);

} // namespace engine
