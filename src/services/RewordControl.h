#pragma once

#include "platform/ads/ads_fullscreen.h"
#include "platform/core/scene_script.h"
#include "services/ad_published.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

// Shows a rewarded advert and, once the viewer has earned the reward, runs the reward routine that
// the offering scene registered. Scenes reach it through _RewordControl and test adStart first.
class RewordControl : public engine::SceneScript {
private:
    static std::string adUnitId;

public:
    static RewordControl* _RewordControl;

    using RewardCallback = std::function<void()>;
    // Stays registered after it has run, until the next offering scene replaces it.
    RewardCallback _RewardCallback;

private:
    std::shared_ptr<engine::RewardedAd> _rewardedAd;

public:
    bool adStart = true;

    RewordControl();
    ~RewordControl() override;

    void start() override;

    void LoadAd();
    void RewardStart();

    // Offers a rewarded advert for `script`: when the published controller runs and its offer switch
    // is on, the reward becomes script.*reward and the advert starts; answers whether it started. The
    // controller outlives the scene, so the reward reaches the script only while its node lives.
    template <class T> static bool Offer(T& script, void (T::*reward)()) {
        RewordControl* rc = _RewordControl;
        if (!rc || !rc->adStart)
            return false;
        rc->_RewardCallback = [self = script.node(), reward] {
            if (engine::SceneNode* n = self.get())
                if (T* s = n->template script<T>())
                    (s->*reward)();
        };
        rc->RewardStart();
        return true;
    }
    void ShowAd();
    void LogResponseInfo();

private:
    void SceneUnloaded(const std::string& scene);
    void RegisterEventHandlers(const std::shared_ptr<engine::RewardedAd>& ad);
    void GrantReward(const engine::Reward& reward);

    friend class ads::Published<RewordControl>;
    ads::Published<RewordControl> published_{this};
    bool detached_ = false;
};

} // namespace game
