/*
 * Each script class is tied to the text name by which the engine's registry knows it, along with
 * the fields and methods that can be reached by name. One function fills the registry it is given
 * and keeps nothing itself. The names are plain strings, separate from the C++ identifiers:
 * renaming a class or method in C++ leaves its registered name as it was, and changing a string
 * here breaks whatever still uses the old one.
 */
#include "services/services_scripts.h"

#include "framework/Base.h"
#include "platform/core/script_registry.h"
#include "services/AdaptiveBanner.h"
#include "services/AdmobControl.h"
#include "services/AppOpenAdmobControl.h"
#include "services/AppOpenControl.h"
#include "services/IOSAdmobAlert.h"
#include "services/InterstitialControl.h"
#include "services/NativeControl.h"
#include "services/NotificationsControl.h"
#include "services/ReviewCont.h"
#include "services/RewardInter.h"
#include "services/RewordControl.h"
#include "services/ShareController.h"
#include "services/TwitButton.h"
#include "services/TwitPanel.h"
#include "services/VantuBannerControl.h"
#include "services/_MobileAdsInitialize.h"
#include "services/_Notifications.h"

namespace game {

void registerServiceScripts(engine::ScriptRegistry& registry) {
    // Base's game-server sends are defined in this folder, beside the posts they make; so is the name
    // of the one called by name.
    registry.extend<Base>([](auto& c) { c.method("AdmSend", &Base::AdmSend); });
    // With no second argument only the class name is registered. A method of such a script that
    // must be called by name needs its own entry here, as in the registrations below.
    registry.add<AdaptiveBanner>("AdaptiveBanner");
    registry.add<AdmobControl>("AdmobControl", [](auto& c) {
        c.method("LoadAd", &AdmobControl::LoadAd);
        c.method("CreateBannerView", &AdmobControl::CreateBannerView);
        c.method("HandleRewardBasedVideoLoaded", &AdmobControl::HandleRewardBasedVideoLoaded);
    });
    registry.add<AppOpenAdmobControl>("AppOpenAdmobControl");
    registry.add<AppOpenControl>("AppOpenControl", [](auto& c) {
        c.method("LoadAd", &AppOpenControl::LoadAd);
        c.method("ShowAd", &AppOpenControl::ShowAd);
        c.method("DestroyAd", &AppOpenControl::DestroyAd);
        c.method("LogResponseInfo", &AppOpenControl::LogResponseInfo);
    });
    registry.add<IOSAdmobAlert>("IOSAdmobAlert");
    registry.add<InterstitialControl>("InterstitialControl", [](auto& c) {
        // Declares Base as the parent of this script's entry. The word template is required
        // because c has a deduced type; without it the compiler would read the "<" as less-than.
        c.template base<Base>();
        c.method("LoadAd", &InterstitialControl::LoadAd);
        // The wrapper accepts the argument that comes with a call by name and drops it, since
        // ShowAd is called with none.
        c.method("ShowAd", [](InterstitialControl& s, const engine::MethodArg&) { s.ShowAd(); });
        c.method("Open2", &InterstitialControl::Open2);
        c.method("LogResponseInfo", &InterstitialControl::LogResponseInfo);
    });
    registry.add<NativeControl>("NativeControl");
    // Here the lambda only declares the parent; no method or field of the script's own is added.
    registry.add<NotificationsControl>("NotificationsControl", [](auto& c) { c.template base<Base>(); });
    registry.add<ReviewCont>("ReviewCont", [](auto& c) { c.template base<Base>(); });
    registry.add<RewardInter>("RewardInter");
    registry.add<RewordControl>("RewordControl", [](auto& c) {
        // The one field registered in this function: the text name is bound to the member itself,
        // so a value given under "adStart" lands in RewordControl::adStart.
        c.field("adStart", &RewordControl::adStart);
        c.method("LoadAd", &RewordControl::LoadAd);
        c.method("RewardStart", &RewordControl::RewardStart);
        c.method("ShowAd", &RewordControl::ShowAd);
        c.method("LogResponseInfo", &RewordControl::LogResponseInfo);
    });
    registry.add<ShareController>("ShareController", [](auto& c) {
        c.template base<Base>();
        c.method("CaptureStart", &ShareController::CaptureStart);
        c.method("ShareStart", &ShareController::ShareStart);
        // A button's text argument is the picture's path.
        c.method("_Share", std::function<void(ShareController&, const engine::MethodArg&)>(
                               [](ShareController& s, const engine::MethodArg& a) {
                                   std::string path;
                                   engine::convertMethodArg(a, path);
                                   s._Share(path);
                               }));
    });
    // TwitButton and TwitPanel are separate entries, each with a single method by name, so opening
    // the panel and opening Twitter are reached through different scripts.
    registry.add<TwitButton>("TwitButton", [](auto& c) {
        c.template base<Base>();
        c.method("SocialPanelOpen", &TwitButton::SocialPanelOpen);
    });
    registry.add<TwitPanel>("TwitPanel", [](auto& c) {
        c.template base<Base>();
        c.method("TwitterOpen", &TwitPanel::TwitterOpen);
    });
    registry.add<VantuBannerControl>("VantuBannerControl",
                                     [](auto& c) { c.method("OnClick", &VantuBannerControl::OnClick); });
    registry.add<_MobileAdsInitialize>("_MobileAdsInitialize", [](auto& c) { c.template base<Base>(); });
    // Only the class name is registered: the notification functions are static and are called from
    // C++ without a script instance, so none of them can be reached by name through this entry.
    registry.add<_Notifications>("_Notifications");
}

} // namespace game
