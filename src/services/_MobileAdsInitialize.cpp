#include "services/_MobileAdsInitialize.h"

#include "platform/ads_service.h"
#include "platform/script_registry.h"
#include "services/AdmobControl.h"

namespace game {

bool _MobileAdsInitialize::Starting = false;

namespace {
engine::ScriptClass<_MobileAdsInitialize> reg("_MobileAdsInitialize",
                                              [](auto& c) { c.template base<Base>(); });
} // namespace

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
        Node banner = Copy("_Admob/AmobBanner");
        banner->setName("AmobBanner");
        Copy("_Admob/AdmobStageObj");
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
