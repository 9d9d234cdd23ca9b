/*
 * Connects a banner handle to the advertising network, which does the loading and teardown while
 * the handle keeps the flags. The link to the network is weak, so a banner may outlive it, and
 * loading then does nothing.
 */
#include "platform/ads/ads_banner.h"

#include "platform/ads/ads_network.h"

#include <stdexcept>

namespace engine {

BannerView::BannerView(std::weak_ptr<AdNetwork> network, std::string unitId, AdSize size, AdPosition position)
    : network_(std::move(network)), unitId_(std::move(unitId)), size_(size), position_(position) {}

std::shared_ptr<BannerView> BannerView::create(const std::string& unitId, AdSize size, AdPosition position) {
    AdService* service = AdService::current();
    if (!service)
        throw std::runtime_error("no advertising service is running");
    // Shared ownership must exist before loadAd, which calls shared_from_this.
    auto banner = std::make_shared<BannerView>(service->network(), unitId, size, position);
    service->network()->registerBanner(banner);
    return banner;
}

void BannerView::loadAd(const AdRequest&) {
    if (destroyed_)
        return;
    if (auto net = network_.lock())
        net->loadBanner(shared_from_this());
}

void BannerView::show() {
    visible_ = true;
}
void BannerView::hide() {
    visible_ = false;
}

void BannerView::destroy() {
    if (destroyed_)
        return;
    if (auto net = network_.lock())
        net->destroyBanner(*this);
    // Set even when the network has gone; later loads and repeated destroys then return early.
    destroyed_ = true;
}

std::optional<ResponseInfo> BannerView::getResponseInfo() const {
    return loaded_ ? response_ : std::nullopt;
}

} // namespace engine
