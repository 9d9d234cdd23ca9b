#include "services/InterstitialControl.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/script_registry.h"
#include "services/AdmobControl.h"
#include "services/AppOpenControl.h"
#include "services/ad_support.h"

namespace game {

InterstitialControl* InterstitialControl::_InterstitialControl = nullptr;

namespace {
engine::ScriptClass<InterstitialControl> reg("InterstitialControl", [](auto& c) {
    c.template base<Base>();
    c.method("LoadAd", &InterstitialControl::LoadAd);
    c.method("ShowAd", [](InterstitialControl& s, const engine::MethodArg&) { s.ShowAd(); });
    c.method("Open2", &InterstitialControl::Open2);
    c.method("LogResponseInfo", &InterstitialControl::LogResponseInfo);
});

using Self = ads::Published<InterstitialControl>;
} // namespace

InterstitialControl::InterstitialControl() : adUnitId(ads::UnitId(ads::InterstitialUnitIdKey)) {}

InterstitialControl::~InterstitialControl() {
    published_.retire(this, _InterstitialControl, detached_, [this] {
        auto copy = std::make_unique<InterstitialControl>();
        copy->detached_ = true;
        copy->adUnitId = adUnitId;
        copy->_interstitialAd = std::move(_interstitialAd);
        copy->NextScene = std::move(NextScene);
        copy->NextAct = std::move(NextAct);
        return copy;
    });
}

void InterstitialControl::Start2() {
    LoadAd();
}

void InterstitialControl::LoadAd() {
    try {
        if (_interstitialAd) {
            engine::Log::info("******** Destroying interstitial ad.");
            _interstitialAd->destroy();
            _interstitialAd = nullptr;
        }
        engine::Log::info("******** Loading interstitial ad.");
        if (AdmobControl::Debug)
            adUnitId = ads::UnitId(ads::InterstitialTestUnitId);
        engine::AdRequest adRequest;
        engine::InterstitialAd::load(
            adUnitId, adRequest,
            [w = published_.weak()](std::shared_ptr<engine::InterstitialAd> ad,
                                    std::optional<engine::AdError> error) {
                if (error) {
                    engine::Log::error("******** Interstitial ad failed to load an ad with error : " +
                                       error->toString());
                    return;
                }
                if (!ad) {
                    engine::Log::error("******** Unexpected error: Interstitial load event fired with null "
                                       "ad and null error.");
                    return;
                }
                auto* self = Self::get(w);
                if (!self) {
                    ad->destroy();
                    return;
                }
                const auto info = ad->getResponseInfo();
                engine::Log::info("******** Interstitial ad loaded with response : " +
                                  (info ? info->toString() : std::string()));
                self->_interstitialAd = ad;
                self->RegisterEventHandlers(ad);
            });
        _InterstitialControl = this;
    } catch (...) {
    }
}

bool InterstitialControl::ShowAd() {
    try {
        if (_interstitialAd && _interstitialAd->canShowAd()) {
            AppOpenControl::OAdmobTime = ads::StampFromNow(60);
            engine::Log::info("******** Showing interstitial ad.");
            _interstitialAd->show();
            return true;
        }
        engine::Log::error("******** Interstitial ad is not ready yet.");
        return false;
    } catch (...) {
        return false;
    }
}

void InterstitialControl::Open2(const std::string& nxtScene) {
    NextAct = nullptr;
    NextScene = nxtScene;
    try {
        if (!ShowAd())
            LoadNextScene();
    } catch (...) {
        LoadNextScene();
    }
}

void InterstitialControl::Open3(std::function<void()> act) {
    NextScene = std::nullopt;
    NextAct = std::move(act);
    try {
        if (!ShowAd())
            runNextAct();
    } catch (...) {
        runNextAct();
    }
}

// A copy runs: the action may hand this controller a new one while it runs.
void InterstitialControl::runNextAct() {
    if (!NextAct)
        return;
    const std::function<void()> act = NextAct;
    act();
}

void InterstitialControl::LoadNextScene() {
    // The action, or a scene load outside a frame, may take this controller's node away: go on
    // with whatever stands for the controller then.
    const auto w = published_.weak();
    runNextAct();
    InterstitialControl* self = Self::get(w);
    if (!self)
        return;
    engine::Log::info("(AdmobI)次のシーン >- " + self->NextScene.value_or(std::string()));
    if (self->NextScene && !self->NextScene->empty()) {
        const std::string scene = *self->NextScene;
        engine::Engine::current().scenes().load(scene);
    }
    self = Self::get(w);
    if (!self)
        return;
    try {
        self->LoadAd();
    } catch (...) {
    }
}

void InterstitialControl::LogResponseInfo() {
    if (!_interstitialAd)
        return;
    const auto info = _interstitialAd->getResponseInfo();
    engine::Log::info(info ? info->toString() : std::string());
}

void InterstitialControl::SceneUnloaded(const std::string& scene) {
    engine::Log::info(scene);
}

void InterstitialControl::RegisterEventHandlers(const std::shared_ptr<engine::InterstitialAd>& ad) {
    ad->onAdPaid += [](const engine::AdValue& v) {
        engine::Log::info("******** Interstitial ad paid " + std::to_string(v.value) + " " + v.currencyCode +
                          ".");
    };
    ad->onAdImpressionRecorded +=
        [] { engine::Log::info("******** Interstitial ad recorded an impression."); };
    ad->onAdClicked += [] { engine::Log::info("******** Interstitial ad was clicked."); };
    ad->onAdFullScreenContentOpened +=
        [] { engine::Log::info("******** Interstitial ad full screen content opened."); };
    ad->onAdFullScreenContentClosed += [w = published_.weak()] {
        engine::Log::info("******** Interstitial ad full screen content closed.");
        if (auto* self = Self::get(w))
            self->LoadNextScene();
    };
    ad->onAdFullScreenContentFailed += [w = published_.weak()](const engine::AdError& error) {
        engine::Log::error("******** Interstitial ad failed to open full screen content with error : " +
                           error.toString());
        if (auto* self = Self::get(w))
            self->LoadNextScene();
    };
}

} // namespace game
