#pragma once

#include "framework/Base.h"
#include "platform/ads/ads_fullscreen.h"
#include "services/ad_published.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game {

// Shows an interstitial in front of a scene change (the battle's way back to the map) or in front of
// an action, and loads the next one afterwards. Scenes reach it through _InterstitialControl.
class InterstitialControl : public Base {
private:
    std::string adUnitId;

public:
    static InterstitialControl* _InterstitialControl;

private:
    std::shared_ptr<engine::InterstitialAd> _interstitialAd;
    // The scene to load after the advert; empty or absent: no scene change. Hides Base's navigation
    // operation of the same name inside this class.
    std::optional<std::string> NextScene = std::string();
    std::function<void()> NextAct;

public:
    InterstitialControl();
    ~InterstitialControl() override;

    void Start2() override;
    void Update2() override {}

    void LoadAd();
    bool ShowAd();
    void Open2(const std::string& nxtScene);
    void Open3(std::function<void()> act);
    void LogResponseInfo();

private:
    void LoadNextScene();
    void runNextAct();
    void SceneUnloaded(const std::string& scene);
    void RegisterEventHandlers(const std::shared_ptr<engine::InterstitialAd>& ad);

    friend class ads::Published<InterstitialControl>;
    ads::Published<InterstitialControl> published_{this};
    bool detached_ = false;
};

} // namespace game
