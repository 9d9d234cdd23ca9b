/*
 * Loads an app-open advert when its scene starts and shows it when the app resumes. The resume
 * hook compares the shared stamp OAdmobTime with the current time, and ShowAd then checks that the
 * advert is loaded, showable and not expired. The advert is destroyed when a scene unloads, when
 * the script is destroyed or when LoadAd replaces it. Load results and scene events come through
 * callbacks that look the controller up by a weak handle, so late ones find nothing.
 */
#include "services/AppOpenControl.h"

#include "platform/ads/ads_service.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "services/AdmobControl.h"
#include "services/ad_support.h"

namespace game {

std::string AppOpenControl::OAdmobTime = "0";

namespace {

const std::string kName = "******* App open ad"; // as its log lines name it
} // namespace

AppOpenControl::AppOpenControl() : AD_UNIT_ID(ads::UnitId(ads::AppOpenUnitIdKey)) {}

AppOpenControl::~AppOpenControl() {
    // Cleared first, so a callback that arrives during teardown no longer finds this object. The
    // engine itself may already be gone at shutdown, hence currentOrNull.
    alive_.clear();
    if (unloadedSubscription_) {
        if (auto* eng = engine::Engine::currentOrNull())
            eng->scenes().unsubscribe(*unloadedSubscription_);
    }
}

void AppOpenControl::start() {
    engine::Log::info("******* Start!!");
    // The returned id is kept because the destructor needs it to unsubscribe.
    unloadedSubscription_ = engine().scenes().onUnloaded([w = alive_.weak()](const std::string& scene) {
        if (auto* self = ads::Published<AppOpenControl>::get(w))
            self->SceneUnloaded(scene);
    });
    LoadAd();
    // "0": no suppression. A scene that starts under a full-screen advert (a reward that goes on to
    // the map) keeps that advert's stamp, or its close would bring this advert up straight after it.
    if (!engine().ads().fullScreenShowing())
        OAdmobTime.assign(1, '0');
}

void AppOpenControl::onApplicationPause(bool paused) {
    std::string line = "**** ";
    line += "OnApplicationPause"; // the hook's own name, as the log has always shown it
    line += " >- ";
    line += paused ? "True" : "False";
    engine::Log::info(line);
    // Only the return to the foreground goes on; going to the background is just logged.
    if (paused)
        return;
    const std::int64_t stamp = ads::StampValue(OAdmobTime);
    const std::int64_t now = ads::StampValue(engine().device().nowStamp());
    // Stamps run from year down to second, so the larger number is the later time. A stamp of
    // 20300101120005 blocks a resume at 20300101120003 and still at 12:00:05, but not at 12:00:06;
    // "0" blocks none.
    if (stamp < now)
        ShowAd();
}

void AppOpenControl::onDestroy() {
    DestroyAd();
}

void AppOpenControl::LoadAd() {
    if (_appOpenAd)
        DestroyAd();
    engine::Log::info("******* Loading app open ad.");
    engine::AdRequest adRequest;
    // Must come before the load call, which takes AD_UNIT_ID as it stands.
    if (AdmobControl::Debug)
        AD_UNIT_ID = ads::UnitId(ads::AppOpenTestUnitId);
    engine::AppOpenAd::load(
        AD_UNIT_ID, adRequest,
        ads::AdLoadCompletion<engine::AppOpenAd>(
            alive_.weak(), kName,
            "******* Unexpected error: App open ad load event fired with  null ad and null error.",
            [](AppOpenControl& self, const std::shared_ptr<engine::AppOpenAd>& ad) {
                self._appOpenAd = ad;
                // The lifetime counts from the end of loading, not from the request: an advert
                // loaded at 09:00 can be shown until just before 13:00.
                self._expireTime = ads::AddSeconds(self.engine().device().now(), self.TIMEOUT.count());
                self.RegisterEventHandlers(ad);
            }));
}

void AppOpenControl::ShowAd() {
    const auto now = engine().device().now();
    // The order matters: the pointer and the optional are tested before they are dereferenced. Any
    // failed test only logs, so ShowAd may be called with no advert loaded.
    if (_appOpenAd && _appOpenAd->canShowAd() && _expireTime &&
        ads::Ordinal(now) < ads::Ordinal(*_expireTime)) {
        engine::Log::info("******* Showing app open ad.");
        _appOpenAd->show();
    } else {
        engine::Log::error("******* App open ad is not ready yet.");
    }
}

// Clearing the pointer makes a repeated call harmless, which matters because a scene unload and
// onDestroy can both lead here.
void AppOpenControl::DestroyAd() {
    if (!_appOpenAd)
        return;
    engine::Log::info("******* Destroying app open ad.");
    _appOpenAd->destroy();
    _appOpenAd = nullptr;
}

void AppOpenControl::LogResponseInfo() {
    if (_appOpenAd)
        engine::Log::info(ads::ResponseText(*_appOpenAd));
}

// The name is only logged: the unloading of any scene, not just this controller's own, drops the
// advert.
void AppOpenControl::SceneUnloaded(const std::string& scene) {
    engine::Log::info(scene);
    DestroyAd();
}

void AppOpenControl::OnAppStateChanged(engine::AppState state) {
    engine::Log::info(std::string("******* App State changed to : ") + engine::appStateName(state));
    if (state == engine::AppState::Foreground)
        ShowAd();
}

void AppOpenControl::RegisterEventHandlers(const std::shared_ptr<engine::AppOpenAd>& ad) {
    ads::LogAdEvents(*ad, kName);
}

} // namespace game
