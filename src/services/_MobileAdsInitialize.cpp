#include "services/_MobileAdsInitialize.h"

#include "platform/ads/ads_service.h"
#include "platform/core/log.h"
#include "services/AdmobControl.h"

namespace game {

bool _MobileAdsInitialize::Starting = false;

engine::Node _MobileAdsInitialize::copyOrLog(const std::string& path) {
    try {
        return Copy(path);
    } catch (const std::exception& e) {
        engine::Log::error("advert template \"" + path + "\" cannot be placed: " + e.what());
        return {};
    }
}

void _MobileAdsInitialize::Start2() {
    if (!Starting) {
        if (auto* service = engine::AdService::current()) {
            service->start([](const engine::InitializationStatus&) {
                // Set only once the service says it has started, as every later request relies on it.
                engine::RequestConfiguration requestConfiguration;
                requestConfiguration.tagForChildDirectedTreatment =
                    engine::TagForChildDirectedTreatment::True;
                requestConfiguration.maxAdContentRating = engine::MaxAdContentRating::G;
                if (auto* s = engine::AdService::current())
                    s->setRequestConfiguration(requestConfiguration);
            });
        }
        // A template missing from the installed game costs its own part only: one line, and the rest
        // still starts (and is not tried again at every later start).
        if (Node banner = copyOrLog("_Admob/AmobBanner"))
            banner->setName("AmobBanner");
        copyOrLog("_Admob/AdmobStageObj");
        Starting = true;
    } else {
        try {
            AdmobControl* control = AdmobControl::_AdmobControl;
            if (control && control->_bannerView)
                control->_bannerView->show();
        } catch (...) {
        }
    }
}

} // namespace game
