#pragma once

// A banner view of the local advertising service. The view belongs to the service, not to a scene
// node: once loaded it stays along the bottom of the window until it is destroyed, whatever scenes
// come and go.

#include "platform/ads/ads_catalogue.h"
#include "platform/ads/ads_types.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

class AdNetwork;

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    // Throws std::runtime_error when no advertising service is running.
    static std::shared_ptr<BannerView> create(const std::string& unitId, AdSize size, AdPosition position);

    void loadAd(const AdRequest& request);
    void show();
    void hide();
    void destroy();
    std::optional<ResponseInfo> getResponseInfo() const;

    const std::string& unitId() const { return unitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool isLoaded() const { return loaded_; }
    bool isVisible() const { return visible_; }
    bool isDestroyed() const { return destroyed_; }
    // Loaded, shown and not destroyed: the strip is on screen.
    bool isOnScreen() const { return loaded_ && visible_ && !destroyed_; }

    AdEvent<> onBannerAdLoaded;
    AdEvent<const AdError&> onBannerAdLoadFailed;
    AdEvent<const AdValue&> onAdPaid;
    AdEvent<> onAdImpressionRecorded;
    AdEvent<> onAdClicked;
    AdEvent<> onAdFullScreenContentOpened;
    AdEvent<> onAdFullScreenContentClosed;

    // Made by create(); public for std::make_shared only.
    BannerView(std::weak_ptr<AdNetwork> network, std::string unitId, AdSize size, AdPosition position);

private:
    friend class AdNetwork;

    std::weak_ptr<AdNetwork> network_;
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    std::optional<HouseAdvert> advert_;
    std::optional<ResponseInfo> response_;
    unsigned loadSerial_ = 0; // a newer load makes an older pending one moot
    bool loaded_ = false;
    bool visible_ = true;
    bool destroyed_ = false;
    bool impressionRecorded_ = false;
    bool test_ = false;
};

} // namespace engine
