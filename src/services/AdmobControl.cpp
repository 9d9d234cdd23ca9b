/*
 * Runs the bottom banner from creation to display. start calls LoadAd, which creates the view if
 * there is none, hooks the loaded event, requests the advert and publishes this controller in
 * _AdmobControl. The banner is shown when the loaded event arrives, through
 * HandleRewardBasedVideoLoaded. Event handlers reach the controller through a weak handle, because
 * the banner view is shared and can outlive it.
 */
#include "services/AdmobControl.h"

#include "platform/ads/ads_service.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "services/ad_support.h"

namespace game {

bool AdmobControl::Debug = BUGSLING_ADMOB_DEBUG != 0;
AdmobControl* AdmobControl::_AdmobControl = nullptr;

AdmobControl::AdmobControl()
    : adUnitId_Android(ads::UnitId(ads::BannerUnitIdKey)),
      adUnitId_Iphone(ads::UnitId(ads::BannerUnitIdIphoneKey)) {}

AdmobControl::~AdmobControl() {
    // The factory given to retire builds a copy with the same unit ids and the same shared banner
    // view, so the banner is not lost with this object. detached_ marks such a copy, which lets
    // retire tell it from a scene's own controller.
    published_.retire(this, _AdmobControl, detached_, [this] {
        auto copy = std::make_unique<AdmobControl>();
        copy->detached_ = true;
        copy->adUnitId_Android = adUnitId_Android;
        copy->adUnitId_Iphone = adUnitId_Iphone;
        copy->_bannerView = _bannerView;
        return copy;
    });
}

void AdmobControl::start() {
    LoadAd();
}

void AdmobControl::LoadAd() {
    if (!_bannerView)
        CreateBannerView();
    engine::AdRequest adRequest;
    engine::Log::info("Loading banner ad.");
    // Hooked before loadAd, so a load that finishes at once is not missed. If the controller can
    // no longer be reached, the handler does nothing.
    _bannerView->onBannerAdLoaded += [w = published_.weak()] {
        if (auto* self = ads::Published<AdmobControl>::get(w))
            self->HandleRewardBasedVideoLoaded();
    };
    _bannerView->loadAd(adRequest);
    _AdmobControl = this;
}

void AdmobControl::CreateBannerView() {
    engine::Log::info("Creating banner view");
    // An existing view is destroyed before its replacement is made, so two banners never share the
    // bottom edge.
    if (_bannerView) {
        engine::Log::info("Destroying banner ad.");
        _bannerView->destroy();
        _bannerView = nullptr;
    }
    auto& eng = engine::Engine::current();
    const int width = eng.screenWidth();
    const int height = eng.screenHeight();
    // A square screen counts as portrait, since only a width greater than the height gives
    // landscape: 1920 x 1080 is landscape, 1080 x 1080 is not.
    const auto orientation =
        width > height ? engine::ScreenOrientation::Landscape : engine::ScreenOrientation::Portrait;
    const engine::AdSize adaptiveSize = engine::AdSize::anchoredAdaptive(orientation, width, height);
    const std::string unit = Debug ? ads::UnitId(ads::BannerTestUnitId) : adUnitId_Android;
    _bannerView = engine::BannerView::create(unit, adaptiveSize, engine::AdPosition::Bottom);
}

void AdmobControl::HandleRewardBasedVideoLoaded() {
    if (_bannerView)
        _bannerView->show();
}

void AdmobControl::ListenToAdEvents() {
    std::weak_ptr<engine::BannerView> view = _bannerView;
    _bannerView->onBannerAdLoaded += [view] {
        const auto b = view.lock();
        engine::Log::info("Banner view loaded an ad with response : " +
                          (b ? ads::ResponseText(*b) : std::string()));
    };
    _bannerView->onBannerAdLoadFailed += [](const engine::AdError& error) {
        engine::Log::error("Banner view failed to load an ad with error : " + error.toString());
    };
    ads::LogAdEvents(*_bannerView, "Banner view");
}

} // namespace game
