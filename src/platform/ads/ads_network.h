#pragma once

// Inner state of the local advertising service, shared by the service and the adverts it made. Adverts
// hold it weakly: one that outlives its engine answers "cannot show" and does nothing.

#include "platform/ads/ads_banner.h"
#include "platform/ads/ads_fullscreen.h"
#include "platform/ads/ads_service.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AdNetwork : public std::enable_shared_from_this<AdNetwork> {
public:
    explicit AdNetwork(AdHost& host) : host_(&host) {}

    // --- used by the service facade ---
    void start(std::function<void(const InitializationStatus&)> onComplete);
    bool started() const { return started_; }
    RequestConfiguration configuration;
    bool update(float dt, const AdPointer& pointer);
    AdOverlay overlay() const;
    bool fullScreenShowing() const { return showing_.has_value(); }
    bool closeFullScreen();
    bool clickFullScreen();
    void setCatalogue(AdCatalogue catalogue);
    void detachHost() { host_ = nullptr; }

    // --- used by the adverts ---
    void registerBanner(const std::shared_ptr<BannerView>& banner);
    void loadBanner(const std::shared_ptr<BannerView>& banner);
    void destroyBanner(BannerView& banner);
    void loadFullScreen(AdFormat format, const std::string& unitId,
                        std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> done);
    void show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward);
    std::shared_ptr<AdNetwork> self() { return shared_from_this(); }

    // Settings as the service reads them (see ads_service.h).
    float loadDelay() const;
    bool failsLoad(AdFormat format) const;
    bool failsShow(AdFormat format) const;
    float rewardSeconds() const;
    Reward reward() const;

private:
    struct PendingLoad {
        float left = 0;
        std::function<void()> complete;
    };
    struct Showing {
        std::shared_ptr<FullScreenAd> ad;
        std::function<void(const Reward&)> onReward;
        float countdownTotal = 0;
        float countdownLeft = 0;
        bool opened = false; // the open has been handed out; the countdown runs from then
        bool rewardPaid = false;
        enum class Press { None, Close, Picture } press = Press::None;
    };

    void post(std::function<void()> event);
    void deliver();
    static void guarded(const std::function<void()>& event);
    void close();
    AdRect closeButton() const;
    AdRect bannerRect(const BannerView& banner) const;
    void relayoutBanners();
    bool handlePointer(const AdPointer& pointer);
    AdCatalogue& catalogue();
    std::string setting(const char* key) const;
    float number(const char* key, float def) const;
    bool formatListed(const char* key, AdFormat format) const;
    ResponseInfo responseFor(const HouseAdvert& advert);

    AdHost* host_;
    bool started_ = false;
    std::optional<AdCatalogue> catalogue_;
    std::vector<PendingLoad> loads_;
    std::deque<std::function<void()>> events_;
    std::vector<std::shared_ptr<BannerView>> banners_;
    std::weak_ptr<BannerView> pressedBanner_;
    std::optional<Showing> showing_;
    unsigned responses_ = 0;
};

bool isTestUnit(AdFormat format, const std::string& unitId);

} // namespace engine
