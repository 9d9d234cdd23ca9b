/*
 * Puts a full-screen advert between a request to move on and the move itself. Open2 or Open3
 * stores what comes next and tries ShowAd; with no advert to show, the step is taken at once,
 * otherwise the advert's closed or failed event takes it through LoadNextScene. LoadNextScene also
 * requests the following advert, so that one can be ready in advance. The callbacks hold a weak
 * handle from published_ rather than this, since the controller's node may go away while an advert
 * is open.
 */
#include "services/InterstitialControl.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "services/AdmobControl.h"
#include "services/AppOpenControl.h"
#include "services/ad_support.h"

namespace game {

InterstitialControl* InterstitialControl::_InterstitialControl = nullptr;

namespace {

using Self = ads::Published<InterstitialControl>;
const std::string kName = "******** Interstitial ad"; // as its log lines name it
} // namespace

InterstitialControl::InterstitialControl() : adUnitId(ads::UnitId(ads::InterstitialUnitIdKey)) {}

InterstitialControl::~InterstitialControl() {
    published_.retire(this, _InterstitialControl, detached_, [this] {
        auto copy = std::make_unique<InterstitialControl>();
        copy->detached_ = true;
        // Copied because the constructor has just read the live id, while LoadAd may have put the
        // test id here.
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

// The old advert is dropped before the request, so ShowAd answers false until the completion
// stores a new one. An exception ends here and does not reach the caller.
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
            ads::AdLoadCompletion<engine::InterstitialAd>(
                published_.weak(), kName,
                "******** Unexpected error: Interstitial load event fired with null ad and null error.",
                [](InterstitialControl& self, const std::shared_ptr<engine::InterstitialAd>& ad) {
                    self._interstitialAd = ad;
                    self.RegisterEventHandlers(ad);
                }));
        // Reached only when the request was made without a throw; otherwise the published pointer
        // keeps its earlier value.
        _InterstitialControl = this;
    } catch (...) {
    }
}

// True means show was called without a throw, and the next step then belongs to the advert's
// events; on false the caller takes that step itself.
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
    // LoadNextScene runs both the action and the scene load, so an action left by an earlier Open3
    // is cleared here.
    NextAct = nullptr;
    NextScene = nxtScene;
    // The next scene's file and pictures are read while the advert shows, as behind a fade-out.
    if (!nxtScene.empty())
        engine::Engine::current().scenes().prepare(nxtScene);
    try {
        if (!ShowAd())
            LoadNextScene();
    } catch (...) {
        LoadNextScene();
    }
}

void InterstitialControl::Open3(std::function<void()> act) {
    // Absent, so that LoadNextScene runs the action after the advert and loads no scene.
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
        // Copied out, as the load may destroy the controller that holds the string.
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
    if (_interstitialAd)
        engine::Log::info(ads::ResponseText(*_interstitialAd));
}

void InterstitialControl::SceneUnloaded(const std::string& scene) {
    engine::Log::info(scene);
}

void InterstitialControl::RegisterEventHandlers(const std::shared_ptr<engine::InterstitialAd>& ad) {
    ads::LogAdEvents(*ad, kName);
    // Closed or failed, the game goes on where the advert interrupted it.
    ad->onAdFullScreenContentClosed += [w = published_.weak()] {
        if (auto* self = Self::get(w))
            self->LoadNextScene();
    };
    ad->onAdFullScreenContentFailed += [w = published_.weak()](const engine::AdError&) {
        if (auto* self = Self::get(w))
            self->LoadNextScene();
    };
}

} // namespace game
