#pragma once

#include "platform/core/scene_script.h"

#include "platform/ads/ads_banner.h"

#include <memory>
#include <string>

namespace game {

// Kept from a native-advert trial; it loads nothing.
class NativeControl : public engine::SceneScript {
private:
    std::shared_ptr<engine::BannerView> adBanner;
    std::string idApp;
    std::string idBanner;
    std::string idNative;

public:
    void start() override {}
    void RequestNativeAd() {}
    void update() override {}
};

} // namespace game
