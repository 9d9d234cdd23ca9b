#pragma once

#include "platform/ads/ads_fullscreen.h"
#include "platform/core/device.h"
#include "platform/core/scene_loader.h"
#include "platform/core/scene_script.h"
#include "services/ad_published.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace game {

// The app-open advert of one scene: loaded when the scene's controller starts, shown when the app
// comes back to the foreground, unless a full-screen advert has just set the suppression stamp.
class AppOpenControl : public engine::SceneScript {
private:
    std::string AD_UNIT_ID;
    const std::chrono::seconds TIMEOUT = std::chrono::hours(4);
    std::optional<engine::LocalDateTime> _expireTime;

public:
    std::shared_ptr<engine::AppOpenAd> _appOpenAd;
    // "yyyyMMddHHmmss" or "0"; in memory only. While it is not before now, resumes show nothing.
    static std::string OAdmobTime;

    AppOpenControl();
    ~AppOpenControl() override;

    void start() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

    void LoadAd();
    void ShowAd();
    void DestroyAd();
    void LogResponseInfo();

private:
    void SceneUnloaded(const std::string& scene);
    void OnAppStateChanged(engine::AppState state);
    void RegisterEventHandlers(const std::shared_ptr<engine::AppOpenAd>& ad);

    ads::Published<AppOpenControl> alive_{this};
    std::optional<engine::SceneLoader::SubscriptionId> unloadedSubscription_;
};

} // namespace game
