/*
 * Links the game's full-screen adverts to the running network. Loading finds the network through
 * the current service, while showing goes back through the weak reference the advert got when it
 * was made. The shown and destroyed flags live in the advert, but the network, as a friend, reads
 * both and sets the first.
 */
#include "platform/ads/ads_fullscreen.h"

#include "platform/ads/ads_network.h"

#include <stdexcept>

namespace engine {

namespace {

AdNetwork& runningNetwork() {
    AdService* service = AdService::current();
    if (!service)
        throw std::runtime_error("no advertising service is running");
    return *service->network();
}

// The network makes adverts of the base type; each format's completion hands out its own type.
template <class T, class Completion>
void loadAs(AdFormat format, const std::string& unitId, Completion completion) {
    runningNetwork().loadFullScreen(
        format, unitId,
        [completion = std::move(completion)](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
            // The cast is unchecked: it holds because loadFullScreen builds the class that matches
            // the format, so T and format must change together. A failed load passes a null
            // pointer through.
            if (completion)
                completion(std::static_pointer_cast<T>(ad), std::move(error));
        });
}

} // namespace

FullScreenAd::FullScreenAd(AdFormat format, std::weak_ptr<AdNetwork> network, std::string unitId,
                           HouseAdvert advert, bool test, ResponseInfo response)
    : format_(format), network_(std::move(network)), unitId_(std::move(unitId)), advert_(std::move(advert)),
      test_(test), response_(std::move(response)) {}

bool FullScreenAd::canShowAd() const {
    // This does not look for another advert on screen, so a show can still fail after a true
    // answer.
    return !shown_ && !destroyed_ && !network_.expired();
}

void FullScreenAd::destroy() {
    // Only a flag: the network tests it before it raises an event or queues a reward.
    destroyed_ = true;
}

void FullScreenAd::showWith(std::function<void(const Reward&)> onReward) {
    auto net = network_.lock();
    if (!net)
        return;
    // shared_from_this needs an advert owned by a shared_ptr, as make_shared in loadFullScreen
    // provides.
    net->show(shared_from_this(), std::move(onReward));
}

void AppOpenAd::load(const std::string& unitId, const AdRequest&, LoadCompletion completion) {
    loadAs<AppOpenAd>(AdFormat::AppOpen, unitId, std::move(completion));
}

void InterstitialAd::load(const std::string& unitId, const AdRequest&, LoadCompletion completion) {
    loadAs<InterstitialAd>(AdFormat::Interstitial, unitId, std::move(completion));
}

void RewardedAd::load(const std::string& unitId, const AdRequest&, LoadCompletion completion) {
    loadAs<RewardedAd>(AdFormat::Rewarded, unitId, std::move(completion));
}

} // namespace engine
