#pragma once

// Small helpers the advert controllers share: the unit ids held as settings, the local-time stamps
// of the app-open suppression, and the number forms of the log lines.

#include "platform/core/device.h"

#include <cstdint>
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

} // namespace game::ads
