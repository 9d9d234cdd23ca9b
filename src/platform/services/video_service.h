#pragma once
// Playback of the videos that VideoPlayer components name by address. The game only ever plays the
// short house videos of the promotion banner, and the desktop build carries no video decoder: a video
// is shown as its still picture, packed as the sprite "Video/" + the address's file name without
// extension ("https://host/VantuBanner/pocketgarden.mp4" -> "Video/pocketgarden"). Nothing is
// downloaded. An address without a packed still prepares and plays with nothing drawn.
//
// Like a phone's player, preparing is asynchronous: prepare() asks, and in the input phase of the
// next frame the engine's update() finishes it, puts the still into the player's target raw image
// (or the raw image of the player's own node), sets `prepared` and tells the prepared handlers.
#include "platform/core/scene_node.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ResourceStore;
struct VideoPlayer;

class VideoService {
public:
    using PreparedHandler = std::function<void(VideoPlayer& player)>;
    using SubscriptionId = int;

    explicit VideoService(ResourceStore& resources);

    // The prepared event of the VideoPlayer on `playerNode`; handlers may unsubscribe while called.
    SubscriptionId onPrepared(Node playerNode, PreparedHandler handler);
    void unsubscribe(SubscriptionId id);

    // Starts preparing the player's current `url`; `prepared` is false until it is done. Throws
    // MissingComponentError when the node has no VideoPlayer.
    void prepare(Node playerNode);
    // Starts playback (the still stays up while it plays).
    void play(Node playerNode);

    // Finishes the prepares asked before this call. Called by the engine once per frame.
    void update();

    // "Video/" + the file name without extension of an address, or none when it names no file.
    static std::optional<std::string> stillPathFor(std::string_view url);

private:
    struct Subscription {
        SubscriptionId id;
        Node node;
        PreparedHandler handler;
    };
    ResourceStore& resources_;
    std::vector<Node> pending_;
    std::vector<Subscription> subscriptions_;
    SubscriptionId nextId_ = 1;
};

} // namespace engine
