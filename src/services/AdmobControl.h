#pragma once

#include "platform/ads/ads_banner.h"
#include "platform/core/scene_script.h"
#include "services/ad_published.h"

#include <memory>
#include <string>

#ifndef BUGSLING_ADMOB_DEBUG
#define BUGSLING_ADMOB_DEBUG 0
#endif

namespace game {

// The banner controller: creates, loads and shows one banner along the bottom of the screen, which
// then stays there for the rest of the process.
class AdmobControl : public engine::SceneScript {
public:
    // Every advert controller loads its format's test unit id while this is set: a build setting
    // (BUGSLING_ADMOB_DEBUG), never written at run time.
    static bool Debug;

private:
    std::string adUnitId_Android;
    // Kept for the other phone platform; the banner is made with adUnitId_Android everywhere.
    std::string adUnitId_Iphone;

public:
    std::shared_ptr<engine::BannerView> _bannerView;
    static AdmobControl* _AdmobControl;

    AdmobControl();
    ~AdmobControl() override;

    void start() override;

    void LoadAd();
    void CreateBannerView();
    void HandleRewardBasedVideoLoaded();

private:
    void ListenToAdEvents();

    friend class ads::Published<AdmobControl>;
    ads::Published<AdmobControl> published_{this};
    bool detached_ = false;
};

} // namespace game
