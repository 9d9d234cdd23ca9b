#pragma once

#include "platform/core/scene_node.h"
#include "platform/core/scene_script.h"
#include "platform/services/video_service.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
struct VideoPlayer;
}

namespace game {

// The cross-promotion banner: the video and the title of one of the maker's other apps, picked from
// the feed "banner.xml" that a worker reads from the game server, or from the maker's web site when
// the game server does not answer. A tap opens the app's link and posts a click record.
class VantuBannerControl : public engine::SceneScript {
public:
    // One entry of the feed: "type", "bntype", "title", "image", "link", "pkgn". Complete before it is
    // listed and never changed afterwards, so banners share it.
    using Entry = std::map<std::string, std::string>;

    // A place the feed is read from: its base address (also what "{localhost}" stands for) and the
    // file under it.
    struct Source {
        std::string base;
        std::string file;
    };

private:
    engine::Node video;
    engine::Node title;
    std::string pkgname;
    static bool firs;
    static std::vector<std::shared_ptr<const Entry>> bnList;
    std::shared_ptr<const Entry> bnt;
    bool first = true;

public:
    VantuBannerControl() = default;
    ~VantuBannerControl() override;

    void start() override;
    void update() override;

    // Starts a worker that reads the feed and appends its entries; returns at once. Every call reads
    // the feed again.
    static void Start2(const std::string& pkgname);
    void OnClick();

    // The tag rule of the feed reader: the text between the first `s` and the first `e` after it.
    // Throws std::runtime_error when `e` does not follow.
    static std::string m(const std::string& v, const std::string& s, const std::string& e);

    // The reader itself, as the worker runs it: the sources in order until one is read to its end.
    // `download` gives a source's text or throws.
    static void ReadFeed(const std::vector<Source>& sources, const std::string& ownId,
                         const std::function<std::string(const Source&)>& download);

    // The feed sources of the current settings: the game server, then the maker's web site.
    static std::vector<Source> FeedSources();

    // Test view of the process-wide list and reset for a fresh engine in the same process.
    static std::vector<std::shared_ptr<const Entry>> EntriesForTest();
    static void ResetProcessState();
    const Entry* ShownEntry() const { return bnt.get(); }

private:
    void PrepareCompleted(engine::VideoPlayer& vp);
    void VideoPlayerOnPrepareCompleted(engine::VideoPlayer& source);

    static std::mutex listLock_;
    std::optional<engine::VideoService::SubscriptionId> preparedSubscription_;
};

} // namespace game
