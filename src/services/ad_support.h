#pragma once

// Small helpers the advert controllers share: the unit ids held as settings, the local-time stamps
// of the app-open suppression, the number forms of the log lines, and the log lines of an advert's
// load and events.

#include "platform/ads/ads_types.h"
#include "platform/core/device.h"
#include "platform/core/log.h"
#include "services/ad_published.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace game::ads {

// Setting keys of the unit ids: one live and one test id per advert format.
inline constexpr const char* BannerUnitIdKey = "BannerUnitId";
inline constexpr const char* BannerUnitIdIphoneKey = "BannerUnitIdIphone";
inline constexpr const char* AppOpenUnitIdKey = "AppOpenUnitId";
inline constexpr const char* InterstitialUnitIdKey = "InterstitialUnitId";
inline constexpr const char* RewardedUnitIdKey = "RewardedUnitId";
inline constexpr const char* BannerTestUnitId = "BannerTestUnitId";
inline constexpr const char* AppOpenTestUnitId = "AppOpenTestUnitId";
inline constexpr const char* InterstitialTestUnitId = "InterstitialTestUnitId";
inline constexpr const char* RewardedTestUnitId = "RewardedTestUnitId";

// The unit id stored under `key`, or its built-in value when the setting holds none. The built-in
// test ids are the advertising service's published test units.
std::string UnitId(std::string_view key);

// Local date and time moved by whole seconds across days, months and years.
engine::LocalDateTime AddSeconds(const engine::LocalDateTime& t, std::int64_t seconds);
// Milliseconds since 0001-01-01 of the local time as shown: local times compare by it.
std::int64_t Ordinal(const engine::LocalDateTime& t);

// The device's local time plus `seconds`, as "yyyyMMddHHmmss".
std::string StampFromNow(std::int64_t seconds);
// A stamp read as a signed 64-bit integer; a text that is not one throws std::invalid_argument.
std::int64_t StampValue(const std::string& stamp);

// A double as the log lines show it: no decimals when whole, else the shortest form with the
// device culture's decimal separator.
std::string FormatAmount(double value);

// An advert's response as its log lines show it; empty when it has none.
template <class Ad> std::string ResponseText(const Ad& ad) {
    const auto info = ad.getResponseInfo();
    return info ? info->toString() : std::string();
}

// Logs each event of an advert as "<name> paid 0 USD.", "<name> was clicked." and so on, `name` being
// the advert as its log lines have always named it ("******** Interstitial ad", "Banner view").
// Handlers that act on an event are added after these, so its line comes first.
template <class Ad> void LogAdEvents(Ad& ad, const std::string& name) {
    ad.onAdPaid += [name](const engine::AdValue& v) {
        engine::Log::info(name + " paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
    };
    ad.onAdImpressionRecorded += [name] { engine::Log::info(name + " recorded an impression."); };
    ad.onAdClicked += [name] { engine::Log::info(name + " was clicked."); };
    ad.onAdFullScreenContentOpened += [name] { engine::Log::info(name + " full screen content opened."); };
    ad.onAdFullScreenContentClosed += [name] { engine::Log::info(name + " full screen content closed."); };
    if constexpr (requires { ad.onAdFullScreenContentFailed; })
        ad.onAdFullScreenContentFailed += [name](const engine::AdError& error) {
            engine::Log::error(name + " failed to open full screen content with error : " + error.toString());
        };
}

// The completion of a full-screen advert's load for the controller `controller` stands for. A failure
// is logged as "<name> failed to load an ad with error : ...", a completion with neither advert nor
// error as `noAdLine`. An advert whose controller has gone is destroyed: nobody could show or destroy
// it any more. Otherwise its response is logged and `keep(controller, ad)` takes it.
template <class Ad, class T, class Keep>
typename Ad::LoadCompletion AdLoadCompletion(std::weak_ptr<T*> controller, std::string name,
                                             std::string noAdLine, Keep keep) {
    return [controller = std::move(controller), name = std::move(name), noAdLine = std::move(noAdLine),
            keep = std::move(keep)](std::shared_ptr<Ad> ad, std::optional<engine::AdError> error) {
        if (error) {
            engine::Log::error(name + " failed to load an ad with error : " + error->toString());
            return;
        }
        if (!ad) {
            engine::Log::error(noAdLine);
            return;
        }
        T* self = Published<T>::get(controller);
        if (!self) {
            ad->destroy();
            return;
        }
        engine::Log::info(name + " loaded with response : " + ResponseText(*ad));
        keep(*self, ad);
    };
}

} // namespace game::ads
