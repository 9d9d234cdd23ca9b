/*
 * Advert unit ids are looked up in the settings with a built-in fallback, and local times and
 * amounts are turned into the forms the advert code stores, compares and logs. Time stamps are
 * made by shifting the device's clock with AddSeconds and formatting the result, and StampValue
 * reads such a text back as a number. Nothing is kept between calls.
 */
#include "services/ad_support.h"

#include "platform/ads/ads_service.h"
#include "platform/core/engine.h"
#include "platform/core/prefs_store.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace game::ads {

namespace {

struct BuiltIn {
    const char* key;
    std::string value;
};

// The comparison is by content, so a key built at run time matches as well as the constants do. A
// key outside the table gives an empty string.
std::string builtIn(std::string_view key) {
    using engine::AdFormat;
    using engine::AdService;
    // Live ids of the house network; the game's real ids go into the settings of a release build.
    const BuiltIn table[] = {
        {BannerUnitIdKey, "house/bugsling/banner"},
        {BannerUnitIdIphoneKey, "house/bugsling/banner-iphone"},
        {AppOpenUnitIdKey, "house/bugsling/app_open"},
        {InterstitialUnitIdKey, "house/bugsling/interstitial"},
        {RewardedUnitIdKey, "house/bugsling/rewarded"},
        {BannerTestUnitId, AdService::testUnitId(AdFormat::Banner)},
        {AppOpenTestUnitId, AdService::testUnitId(AdFormat::AppOpen)},
        {InterstitialTestUnitId, AdService::testUnitId(AdFormat::Interstitial)},
        {RewardedTestUnitId, AdService::testUnitId(AdFormat::Rewarded)},
    };
    for (const auto& e : table)
        if (key == e.key)
            return e.value;
    return {};
}

} // namespace

std::string UnitId(std::string_view key) {
    const std::string def = builtIn(key);
    // Without an engine there are no settings to ask, so the built-in id is the answer instead of
    // a failure.
    auto* engine = engine::Engine::currentOrNull();
    if (!engine)
        return def;
    return engine->prefs().getString(key, def);
}

std::int64_t Ordinal(const engine::LocalDateTime& t) {
    using namespace std::chrono;
    const sys_days day =
        year_month_day{year{t.year}, month{unsigned(t.month)}, std::chrono::day{unsigned(t.day)}};
    const std::int64_t days = day.time_since_epoch().count();
    // Days are counted from 1970-01-01, so earlier dates come out negative. For 1970-01-02
    // 00:00:01.500 the sum is 1 day = 86,400,000 plus 1,500, giving 86,401,500. The days are
    // 64-bit, which keeps the whole product from overflowing int.
    return ((days * 24 + t.hour) * 60 + t.minute) * 60000LL + t.second * 1000LL + t.millisecond;
}

engine::LocalDateTime AddSeconds(const engine::LocalDateTime& t, std::int64_t seconds) {
    using namespace std::chrono;
    const sys_days day =
        year_month_day{year{t.year}, month{unsigned(t.month)}, std::chrono::day{unsigned(t.day)}};
    const std::int64_t total = std::int64_t(t.hour) * 3600 + t.minute * 60 + t.second + seconds;
    std::int64_t dayShift = total / 86400;
    std::int64_t rest = total % 86400;
    // Division rounds toward zero, so going back past midnight leaves a negative rest. From
    // 00:00:10 minus 20 seconds, total is -10, dayShift 0 and rest -10; the correction makes them
    // -1 and 86390, which is 23:59:50 of the day before.
    if (rest < 0) {
        rest += 86400;
        --dayShift;
    }
    const year_month_day ymd{day + days{dayShift}};
    // Starting from a copy carries the milliseconds over unchanged.
    engine::LocalDateTime out = t;
    out.year = int(ymd.year());
    out.month = int(unsigned(ymd.month()));
    out.day = int(unsigned(ymd.day()));
    out.hour = int(rest / 3600);
    out.minute = int(rest / 60 % 60);
    out.second = int(rest % 60);
    return out;
}

std::string StampFromNow(std::int64_t seconds) {
    const auto now = engine::Engine::current().device().now();
    return engine::Device::formatStamp(AddSeconds(now, seconds));
}

std::int64_t StampValue(const std::string& stamp) {
    std::int64_t v = 0;
    const char* b = stamp.data();
    const char* e = b + stamp.size();
    auto [p, ec] = std::from_chars(b, e, v);
    // The whole text must be digits, with at most a leading minus: "12a" stops before the end and
    // an empty text has no number, so both throw.
    if (ec != std::errc() || p != e)
        throw std::invalid_argument("not a time stamp: \"" + stamp + "\"");
    return v;
}

std::string FormatAmount(double value) {
    // The finite check and the 1e15 bound keep the cast to an integer defined. 3.0 gives "3"; 1e15
    // and above take the general form below.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<std::int64_t>(value));
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    auto* engine = engine::Engine::currentOrNull();
    const std::string sep = engine ? engine->device().decimalSeparator() : ".";
    std::string out;
    // Only the point is replaced, so 0.5 becomes "0,5" where the separator is a comma. A failed
    // conversion makes the range empty.
    for (const char* c = buf; c != (ec == std::errc() ? p : buf); ++c) {
        if (*c == '.')
            out += sep;
        else
            out += *c;
    }
    return out;
}

} // namespace game::ads
