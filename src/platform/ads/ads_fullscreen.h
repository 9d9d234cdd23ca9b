#pragma once

// Full-screen adverts of the local advertising service: app-open, interstitial and rewarded. Each
// advert is loaded once, can be shown once, and covers the game with a close button while shown.

#include "platform/ads/ads_catalogue.h"
#include "platform/ads/ads_types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class AdNetwork;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;

    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    const HouseAdvert& advert() const { return advert_; }
    bool isTestAd() const { return test_; }

    // False once shown (whether or not the show worked), once destroyed, or when the service is gone.
    bool canShowAd() const;
    // Drops the advert. One on screen stays there until closed, but raises no more events.
    void destroy();
    bool isDestroyed() const { return destroyed_; }
    std::optional<ResponseInfo> getResponseInfo() const { return response_; }

    AdEvent<const AdValue&> onAdPaid;
    AdEvent<> onAdImpressionRecorded;
    AdEvent<> onAdClicked;
    AdEvent<> onAdFullScreenContentOpened;
    AdEvent<> onAdFullScreenContentClosed;
    AdEvent<const AdError&> onAdFullScreenContentFailed;

protected:
    FullScreenAd(AdFormat format, std::weak_ptr<AdNetwork> network, std::string unitId, HouseAdvert advert,
                 bool test, ResponseInfo response);
    void showWith(std::function<void(const Reward&)> onReward);

private:
    friend class AdNetwork;

    AdFormat format_;
    std::weak_ptr<AdNetwork> network_;
    std::string unitId_;
    HouseAdvert advert_;
    bool test_ = false;
    std::optional<ResponseInfo> response_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class AppOpenAd : public FullScreenAd {
public:
    using LoadCompletion = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
    // The completion runs on the frame thread after the load delay. Throws std::runtime_error when
    // no advertising service is running.
    static void load(const std::string& unitId, const AdRequest& request, LoadCompletion completion);
    void show() { showWith(nullptr); }

    AppOpenAd(std::weak_ptr<AdNetwork> network, std::string unitId, HouseAdvert advert, bool test,
              ResponseInfo response)
        : FullScreenAd(AdFormat::AppOpen, std::move(network), std::move(unitId), std::move(advert), test,
                       std::move(response)) {}
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadCompletion = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    static void load(const std::string& unitId, const AdRequest& request, LoadCompletion completion);
    void show() { showWith(nullptr); }

    InterstitialAd(std::weak_ptr<AdNetwork> network, std::string unitId, HouseAdvert advert, bool test,
                   ResponseInfo response)
        : FullScreenAd(AdFormat::Interstitial, std::move(network), std::move(unitId), std::move(advert), test,
                       std::move(response)) {}
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCompletion = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
    using RewardCallback = std::function<void(const Reward&)>;
    static void load(const std::string& unitId, const AdRequest& request, LoadCompletion completion);
    // The reward is paid, on the frame thread, once the viewer has watched the countdown through;
    // closing earlier pays nothing.
    void show(RewardCallback onReward) { showWith(std::move(onReward)); }

    RewardedAd(std::weak_ptr<AdNetwork> network, std::string unitId, HouseAdvert advert, bool test,
               ResponseInfo response)
        : FullScreenAd(AdFormat::Rewarded, std::move(network), std::move(unitId), std::move(advert), test,
                       std::move(response)) {}
};

} // namespace engine
