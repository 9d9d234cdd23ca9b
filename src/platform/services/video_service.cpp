/*
 * Stands in for video playback with a still picture. prepare() only queues a player; the next
 * update() looks up the picture by the file name in the player's address, puts its texture on the
 * target image, marks the player prepared and calls the handlers subscribed for that node.
 * Handlers may therefore change subscriptions or queue players while update() runs, and its loops
 * work on copies.
 */
#include "platform/services/video_service.h"

#include "platform/core/log.h"
#include "platform/core/resource_store.h"
#include "platform/render/render_components.h"

#include <algorithm>

namespace engine {

VideoService::VideoService(ResourceStore& resources) : resources_(resources) {}

VideoService::SubscriptionId VideoService::onPrepared(Node playerNode, PreparedHandler handler) {
    subscriptions_.push_back({nextId_, std::move(playerNode), std::move(handler)});
    return nextId_++;
}

void VideoService::unsubscribe(SubscriptionId id) {
    std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

void VideoService::prepare(Node playerNode) {
    VideoPlayer& vp = playerNode->require<VideoPlayer>();
    vp.prepared = false;
    // Queued once however often it is asked for, so handlers run once per update().
    if (std::find(pending_.begin(), pending_.end(), playerNode) == pending_.end())
        pending_.push_back(playerNode);
}

void VideoService::play(Node playerNode) {
    playerNode->require<VideoPlayer>().play();
}

std::optional<std::string> VideoService::stillPathFor(std::string_view url) {
    // The query goes first, since it may hold slashes or dots: "a/clip.v1.mp4?x=/y" ends as
    // "Video/clip.v1".
    url = url.substr(0, url.find_first_of("?#"));
    std::size_t slash = url.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? url : url.substr(slash + 1);
    std::size_t dot = file.find_last_of('.');
    if (dot != std::string_view::npos)
        file = file.substr(0, dot);
    // A path of its own only: no way out of the Video folder.
    if (file.empty() || file == "." || file == ".." || file.find('\\') != std::string_view::npos)
        return std::nullopt;
    return "Video/" + std::string(file);
}

void VideoService::update() {
    if (pending_.empty())
        return;
    std::vector<Node> done;
    // A prepare() from a handler lands in the emptied list and waits for the next update().
    done.swap(pending_);
    for (Node& n : done) {
        if (!n)
            continue;
        VideoPlayer* vp = n->get<VideoPlayer>();
        if (!vp)
            continue;
        SpritePtr still;
        if (auto path = stillPathFor(vp->url))
            still = resources_.loadSprite(*path);
        if (!still)
            Log::info("Video: no picture for \"" + vp->url + "\"");
        Node target = vp->targetRawImage ? vp->targetRawImage : n;
        if (RawImage* img = target ? target->get<RawImage>() : nullptr) {
            if (still)
                img->texture = still->texture;
        }
        // Set even without a picture, so that whoever waits for the player can go on.
        vp->prepared = true;
        // A copy: a handler may unsubscribe itself or others while it runs.
        std::vector<Subscription> subs = subscriptions_;
        for (const Subscription& s : subs) {
            if (!(s.node == n))
                continue;
            // Looks in the current list, as an earlier handler may have removed this subscription
            // since the copy was made.
            bool still_subscribed = std::any_of(subscriptions_.begin(), subscriptions_.end(),
                                                [&](const Subscription& x) { return x.id == s.id; });
            if (!still_subscribed || !n)
                continue;
            // Fetched again because an earlier handler may have removed the component, leaving
            // `vp` dangling.
            VideoPlayer* live = n->get<VideoPlayer>();
            if (!live)
                continue;
            // Caught per handler, so one failure does not keep the others from running.
            try {
                s.handler(*live);
            } catch (const std::exception& e) {
                Log::error(std::string("video prepared handler failed: ") + e.what());
            }
        }
    }
    // Drops the subscriptions of nodes that no longer exist.
    std::erase_if(subscriptions_, [](const Subscription& s) { return !s.node; });
}

} // namespace engine
