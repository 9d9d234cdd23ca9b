#pragma once

// The local advertising service: a stand-in for a phone advert network that really works. It loads
// house adverts (Ads/ads.json) after a short delay of frame time, keeps a banner strip along the
// bottom of the window for the rest of the process, covers the game with full-screen adverts that
// have a close button, pays rewards after a countdown, and can be told by settings to fail.
//
// Threading: every operation, completion and event runs on the frame thread. Completions and events
// are queued and handed out by update(), which the engine runs near the top of each frame, so they
// reach scripts before that frame's hooks.
//
// Settings (text values, so that `--set KEY=VALUE` works; numbers stored as int or float work too):
//   AdsLoadDelay      seconds of frame time a load takes (default 0.5)
//   AdsFailLoad       formats whose loads fail: "all" or "1", or a comma list of
//                     "banner", "app_open", "interstitial", "rewarded" (default none)
//   AdsFailShow       formats whose shows fail to open, same form (default none)
//   AdsRewardSeconds  countdown of a rewarded advert before it pays (default 5)
//   AdsRewardAmount   amount of the reward (default 1)
//   AdsRewardType     type text of the reward (default "Reward")

#include "platform/ads/ads_catalogue.h"
#include "platform/ads/ads_types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AdNetwork;

// What the service needs of the engine around it.
class AdHost {
public:
    virtual ~AdHost() = default;
    // A stored setting as text; "" when it is not set.
    virtual std::string setting(std::string_view key) const = 0;
    // A text asset by resource path ("Ads/ads.json"), or none.
    virtual std::optional<std::string> loadText(std::string_view path) const = 0;
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // A full-screen advert takes the foreground from the game as on a phone: scripts are told the app
    // was paused when it opens and resumed when it closes.
    virtual void applicationPause(bool paused) = 0;
};

// A rectangle in viewport units: 0..1 across the game's view, origin at the bottom left.
struct AdRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

// What the service has on screen, as data for the drawing backend.
struct AdOverlay {
    struct Banner {
        AdRect rect;
        std::string picture; // sprite resource path
        std::string title;
        bool test = false; // served to a test unit id: drawn with a "test" mark
    };
    struct FullScreen {
        AdFormat format = AdFormat::Interstitial;
        std::string picture;
        std::string title;
        bool test = false;
        AdRect closeButton;
        float countdownTotal = 0; // rewarded only: seconds to watch before the reward
        float countdownLeft = 0;
        bool rewardEarned = false;
    };
    std::vector<Banner> banners; // in creation order: later ones are drawn over earlier ones
    std::optional<FullScreen> fullScreen;
};

// The pointer as the service reads it, in viewport units (origin bottom left).
struct AdPointer {
    bool down = false; // pressed this frame
    bool up = false;   // released this frame
    bool held = false;
    float x = 0;
    float y = 0;
};

class AdService {
public:
    explicit AdService(AdHost& host);
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    // The service of the running engine (the most recently made one that still lives), or null.
    static AdService* current();

    // The published test unit of each format; adverts served to it carry a test mark.
    static std::string testUnitId(AdFormat format);

    void start(std::function<void(const InitializationStatus&)> onComplete);
    bool isStarted() const;
    void setRequestConfiguration(const RequestConfiguration& configuration);
    RequestConfiguration requestConfiguration() const;

    // One frame: pointer, countdowns, due loads, then every queued completion and event. Answers true
    // when the adverts took the pointer this frame (the game must not see it).
    bool update(float dt, const AdPointer& pointer);

    AdOverlay overlay() const;
    bool fullScreenShowing() const;

    // What the close button and a tap on the picture do, for keys and tests. Each answers false
    // when no full-screen advert is showing.
    bool closeFullScreen();
    bool clickFullScreen();

    // Replaces the house adverts (tests); by default they are read from "Ads/ads.json" on first use.
    void setCatalogue(AdCatalogue catalogue);

    std::shared_ptr<AdNetwork> network() const { return net_; }

private:
    std::shared_ptr<AdNetwork> net_;
    AdService* previous_ = nullptr;
};

} // namespace engine
