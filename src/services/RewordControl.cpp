#include "services/RewordControl.h"

#include "platform/core/log.h"
#include "services/AdmobControl.h"
#include "services/AppOpenControl.h"
#include "services/ad_support.h"

namespace game {

std::string RewordControl::adUnitId;
RewordControl* RewordControl::_RewordControl = nullptr;

namespace {

using Self = ads::Published<RewordControl>;
const std::string kName = "Rewarded ad"; // as its log lines name it

// The live id is read once, when the class is first used, as a static set up with its type.
bool unitIdSetUp = false;
} // namespace

RewordControl::RewordControl() {
    if (!unitIdSetUp) {
        adUnitId = ads::UnitId(ads::RewardedUnitIdKey);
        unitIdSetUp = true;
    }
}

RewordControl::~RewordControl() {
    published_.retire(this, _RewordControl, detached_, [this] {
        auto copy = std::make_unique<RewordControl>();
        copy->detached_ = true;
        // The routine moves along with the advert, so a reward that arrives after the node has
        // gone can still run it.
        copy->_RewardCallback = std::move(_RewardCallback);
        copy->_rewardedAd = std::move(_rewardedAd);
        copy->adStart = adStart;
        return copy;
    });
}

void RewordControl::start() {
    LoadAd();
}

void RewordControl::LoadAd() {
    if (_rewardedAd) {
        engine::Log::info("Destroying rewarded ad.");
        _rewardedAd->destroy();
        // Null until the completion stores the new advert; meanwhile ShowAd only logs that none is
        // ready.
        _rewardedAd = nullptr;
    }
    engine::Log::info("Loading rewarded ad.");
    if (AdmobControl::Debug)
        adUnitId = ads::UnitId(ads::RewardedTestUnitId);
    engine::AdRequest adRequest;
    engine::RewardedAd::load(adUnitId, adRequest,
                             ads::AdLoadCompletion<engine::RewardedAd>(
                                 published_.weak(), kName,
                                 "Unexpected error: Rewarded load event fired with null ad and null error.",
                                 [](RewordControl& self, const std::shared_ptr<engine::RewardedAd>& ad) {
                                     self._rewardedAd = ad;
                                     self.RegisterEventHandlers(ad);
                                 }));
    _RewordControl = this;
}

void RewordControl::RewardStart() {
    ShowAd();
}

void RewordControl::ShowAd() {
    try {
        if (_rewardedAd && _rewardedAd->canShowAd()) {
            engine::Log::info("Showing rewarded ad.");
            // Weak, since the reward may come after this controller is gone; with nothing standing
            // for it, the reward is dropped.
            _rewardedAd->show([w = published_.weak()](const engine::Reward& reward) {
                if (auto* self = Self::get(w))
                    self->GrantReward(reward);
            });
        } else {
            engine::Log::error("Rewarded ad is not ready yet.");
        }
    } catch (...) {
    }
}

void RewordControl::GrantReward(const engine::Reward& reward) {
    engine::Log::info("Rewarded ad granted a reward: " + ads::FormatAmount(reward.amount) + " " +
                      reward.type);
    AppOpenControl::OAdmobTime = ads::StampFromNow(60);
    // Taken before the routine runs, because this may no longer be valid afterwards.
    const auto w = published_.weak();
    // A copy: the routine may register another callback while it runs.
    if (_RewardCallback) {
        const RewardCallback callback = _RewardCallback;
        callback();
    }
    // The callback may have taken this controller's node away; its stand-in loads the next advert.
    if (auto* self = Self::get(w))
        self->LoadAd();
}

void RewordControl::LogResponseInfo() {
    if (_rewardedAd)
        engine::Log::info(ads::ResponseText(*_rewardedAd));
}

void RewordControl::SceneUnloaded(const std::string& scene) {
    engine::Log::info(scene);
}

void RewordControl::RegisterEventHandlers(const std::shared_ptr<engine::RewardedAd>& ad) {
    ads::LogAdEvents(*ad, kName);
}

} // namespace game
