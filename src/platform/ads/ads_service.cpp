/*
 * Passes the service's calls on to one shared AdNetwork, which holds the adverts' state, and
 * supplies the names, texts and banner size that the advert types need. A service becomes the
 * current one when it is made and gives the place back to its predecessor when it is destroyed.
 * The network is shared and can outlive the service, so the destructor cuts it off from the host.
 */
#include "platform/ads/ads_service.h"

#include "platform/ads/ads_network.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
AdService* currentService = nullptr;
} // namespace

const char* adFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::AppOpen:
        return "app_open";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer.
    return "unknown";
}

const char* appStateName(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

AdSize AdSize::anchoredAdaptive(ScreenOrientation orientation, int width, int screenHeight) {
    AdSize size;
    size.width = std::max(width, 0);
    // Multiplies before dividing, since 50 / 320 alone is 0 in integers. Landscape, width 1280,
    // screen height 720: 200, then capped at 120.
    int height = size.width * 50 / 320;
    const int cap = orientation == ScreenOrientation::Portrait ? screenHeight / 10 : screenHeight / 6;
    // A screen height too small to give a cap, 0 included, leaves the height as the width made it.
    if (cap > 0)
        height = std::min(height, cap);
    // Widths below 7 come out as height 0 and are raised to 1.
    size.height = std::max(height, 1);
    size.adaptive = true;
    size.orientation = orientation;
    return size;
}

std::string AdError::toString() const {
    return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

std::string ResponseInfo::toString() const {
    return "{ \"Response ID\": \"" + responseId + "\", \"Adapter\": \"" + adapter + "\", \"Advert\": \"" +
           advertId + "\", \"Title\": \"" + title + "\" }";
}

AdService::AdService(AdHost& host) : net_(std::make_shared<AdNetwork>(host)) {
    previous_ = currentService;
    currentService = this;
}

AdService::~AdService() {
    // Adverts that outlive the service find their network without a host and do nothing.
    net_->detachHost();
    // A service that is no longer the newest leaves the current one in place.
    if (currentService == this)
        currentService = previous_;
}

AdService* AdService::current() {
    return currentService;
}

std::string AdService::testUnitId(AdFormat format) {
    return std::string("house-test/") + adFormatName(format);
}

void AdService::start(std::function<void(const InitializationStatus&)> onComplete) {
    net_->start(std::move(onComplete));
}
bool AdService::isStarted() const {
    return net_->started();
}
void AdService::setRequestConfiguration(const RequestConfiguration& configuration) {
    net_->configuration = configuration;
}
RequestConfiguration AdService::requestConfiguration() const {
    return net_->configuration;
}
bool AdService::update(float dt, const AdPointer& pointer) {
    return net_->update(dt, pointer);
}
AdOverlay AdService::overlay() const {
    return net_->overlay();
}
bool AdService::fullScreenShowing() const {
    return net_->fullScreenShowing();
}
bool AdService::closeFullScreen() {
    return net_->closeFullScreen();
}
bool AdService::clickFullScreen() {
    return net_->clickFullScreen();
}
void AdService::setCatalogue(AdCatalogue catalogue) {
    net_->setCatalogue(std::move(catalogue));
}

} // namespace engine
