/*
 * Holds what the game knows about its device: language, number and date culture, clock and random
 * numbers. Setting a language also sets a culture, which builds an ICU number formatter and stores
 * the separators and week rules that later calls use. The constructor does this once for English,
 * so the format methods have a formatter from the start. Time comes from the system clock unless a
 * fixed time is set, and random numbers come from one seeded generator.
 */
#include "platform/core/device.h"

#include <unicode/calendar.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#ifndef BUGSLING_VERSION
// Used when the build defines no version.
#define BUGSLING_VERSION "0.0.0"
#endif

namespace engine {

namespace {

std::string utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// "ja_JP.UTF-8@euro" -> "ja_JP"; "ja-JP" -> "ja_JP".
std::string cleanLocaleId(std::string_view id) {
    // When neither mark is found, find_first_of gives npos and substr keeps the whole id.
    std::string s(id.substr(0, id.find_first_of(".@")));
    for (char& c : s)
        if (c == '-')
            c = '_';
    return s;
}

// A bare language gets its usual region so that numbers and weeks follow a real culture.
std::string cultureForLanguage(const std::string& id) {
    // An id with an underscore is kept as given. For a bare "ja", ICU's likely subtags supply the
    // region and the result is "ja_JP"; if they supply none, the id goes back unchanged.
    if (id.find('_') != std::string::npos)
        return id;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale loc(id.c_str());
    loc.addLikelySubtags(status);
    if (U_FAILURE(status) || !*loc.getCountry())
        return id;
    return std::string(loc.getLanguage()) + "_" + loc.getCountry();
}

// The first separator between two fields of a date or time pattern ("dd.MM.yy" -> ".").
std::string patternSeparator(const icu::UnicodeString& pattern, const std::string& fallback) {
    // Letters are fields and what stands between them is collected in `sep`. In "dd.MM.yy" the two
    // d's leave `sep` empty, the dot fills it, and the first M returns ".".
    std::string p = utf8(pattern);
    bool inQuote = false;
    bool seenField = false;
    std::string sep;
    for (std::size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '\'') {
            // Quoted letters are literal text, so they count towards the separator and not as a
            // field.
            inQuote = !inQuote;
            continue;
        }
        bool letter = !inQuote && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
        if (letter) {
            if (seenField && !sep.empty())
                return sep;
            seenField = true;
            sep.clear();
        } else if (seenField && c != ' ') {
            sep += c;
        } else if (seenField && c == ' ' && !sep.empty()) {
            // A space ends the separator: "d. M. yyyy" gives "." without the space.
            return sep;
        }
    }
    return fallback;
}

std::chrono::sys_seconds toSys(const LocalDateTime& t) {
    using namespace std::chrono;
    // The local time is treated as if it were UTC. That is enough for calendar arithmetic, as
    // fromSys turns it back the same way and the offset is carried beside it.
    sys_days day = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                  std::chrono::day{static_cast<unsigned>(t.day)}};
    return sys_seconds{day} + hours{t.hour} + minutes{t.minute} + seconds{t.second};
}

LocalDateTime fromSys(std::chrono::sys_seconds s, int millisecond, int offset) {
    using namespace std::chrono;
    // Rounds down to midnight, so the rest is a time of day from 0 up to 24 hours, for times
    // before 1970 too.
    sys_days day = floor<days>(s);
    year_month_day ymd{day};
    hh_mm_ss hms{s - day};
    LocalDateTime t;
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<int>(hms.hours().count());
    t.minute = static_cast<int>(hms.minutes().count());
    t.second = static_cast<int>(hms.seconds().count());
    t.millisecond = millisecond;
    t.utcOffsetMinutes = offset;
    return t;
}

} // namespace

// ICU formatters are costly to make and the game formats numbers every second: keep them per culture.
struct Device::Culture {
    std::unique_ptr<icu::NumberFormat> number;
};

Device::Device() : version(BUGSLING_VERSION), random_(std::random_device{}()) {
    setLanguage("en");
}

// Defined here because destroying the unique_ptr needs the complete Culture type, which the header
// only declares.
Device::~Device() = default;

void Device::readEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // An empty variable counts as unset, and the next name is tried.
        if (!v || !*v)
            continue;
        std::string id = cleanLocaleId(v);
        // The first variable with a value decides. "C.UTF-8" is cleaned to "C" and ends the search
        // with English, even if LANG names another language.
        if (id == "C" || id == "POSIX" || id.empty())
            break;
        setLanguage(id);
        return;
    }
    setLanguage("en");
}

std::string Device::languageNameOf(std::string_view code) {
    std::string id = cleanLocaleId(code);
    std::string lang = id.substr(0, id.find('_'));
    if (lang.empty())
        return "Unknown";
    // The names the game's tables use where they differ from ICU's plain English names.
    if (lang == "zh") {
        // Chinese is split by region or script: "zh_TW" and "zh-Hant" are traditional, while a
        // bare "zh" is simplified. The search is case-sensitive.
        bool traditional = id.find("TW") != std::string::npos || id.find("HK") != std::string::npos ||
                           id.find("MO") != std::string::npos || id.find("Hant") != std::string::npos;
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    if (lang == "nb" || lang == "nn" || lang == "no")
        return "Norwegian";
    // "in" and "iw" are the older codes for Indonesian and Hebrew.
    if (lang == "in")
        return "Indonesian";
    if (lang == "iw")
        return "Hebrew";
    icu::Locale loc(lang.c_str());
    icu::UnicodeString name;
    loc.getDisplayLanguage(icu::Locale::getEnglish(), name);
    std::string out = utf8(name);
    // ICU echoes an unknown code back unchanged.
    if (out.empty() || out == lang)
        return "Unknown";
    return out;
}

void Device::setLanguage(std::string_view code) {
    std::string id = cleanLocaleId(code);
    languageCode_ = id.substr(0, id.find('_'));
    systemLanguage_ = languageNameOf(id);
    // The name needs the full id, to tell the two kinds of Chinese apart, and the culture needs it
    // to keep a given region; only languageCode_ is cut to the bare language.
    setCulture(cultureForLanguage(id));
}

void Device::setCulture(std::string_view localeId) {
    std::string id = cleanLocaleId(localeId);
    icu::Locale loc(id.c_str());
    if (loc.isBogus())
        throw std::invalid_argument("unknown culture: " + id);
    UErrorCode status = U_ZERO_ERROR;

    auto data = std::make_unique<Culture>();
    data->number.reset(icu::NumberFormat::createInstance(loc, status));
    if (U_FAILURE(status) || !data->number)
        throw std::runtime_error("no number format for " + id);
    // Midpoints round away from zero, as the game's number formats do.
    data->number->setRoundingMode(icu::NumberFormat::kRoundHalfUp);

    icu::DecimalFormatSymbols symbols(loc, status);
    if (U_FAILURE(status))
        throw std::runtime_error("no number symbols for " + id);
    decimalSeparator_ = utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
    groupSeparator_ = utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));

    icu::UnicodeString pattern;
    std::unique_ptr<icu::DateFormat> date(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, loc));
    auto* simpleDate = dynamic_cast<icu::SimpleDateFormat*>(date.get());
    // Only a SimpleDateFormat can show its pattern; for another kind of format the usual "/" is
    // used, and ":" for the time below.
    dateSeparator_ = simpleDate ? patternSeparator(simpleDate->toPattern(pattern), "/") : "/";
    std::unique_ptr<icu::DateFormat> time(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, loc));
    auto* simpleTime = dynamic_cast<icu::SimpleDateFormat*>(time.get());
    pattern.remove();
    timeSeparator_ = simpleTime ? patternSeparator(simpleTime->toPattern(pattern), ":") : ":";

    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(loc, status));
    if (U_FAILURE(status))
        throw std::runtime_error("no calendar for " + id);
    // These two values are the whole week rule that weekOfYear() works by.
    firstDayOfWeek_ = calendar->getFirstDayOfWeek(status);
    minimalDays_ = calendar->getMinimalDaysInFirstWeek();

    culture_ = id;
    cultureData_ = std::move(data);
}

namespace {
// The culture's one number format is reconfigured for each call: grouping and a fixed number of
// decimals are all the game's number texts vary.
std::string formatDecimal(icu::NumberFormat& f, bool grouping, int decimals, double value) {
    // Set on each call, because the formatter is shared and still has the settings of the call
    // before. The const format methods thus change it, and two threads must not format through one
    // Device at once.
    f.setGroupingUsed(grouping);
    f.setMinimumFractionDigits(decimals);
    f.setMaximumFractionDigits(decimals);
    icu::UnicodeString out;
    f.format(value, out);
    return utf8(out);
}
} // namespace

std::string Device::formatGrouped(double value, int decimals) const {
    return formatDecimal(*cultureData_->number, true, decimals, value);
}

std::string Device::formatInteger(std::int64_t value) const {
    icu::NumberFormat& f = *cultureData_->number;
    f.setGroupingUsed(true);
    f.setMinimumFractionDigits(0);
    f.setMaximumFractionDigits(0);
    icu::UnicodeString out;
    // Formats the integer directly and not through formatDecimal, whose double is exact for every
    // whole number only up to 2^53.
    f.format(static_cast<int64_t>(value), out);
    return utf8(out);
}

std::string Device::formatInteger(double value) const {
    return formatGrouped(value, 0);
}

std::string Device::formatFixed(double value, int decimals) const {
    return formatDecimal(*cultureData_->number, false, decimals, value);
}

int Device::weekOfYear(int year, int month, int day) const {
    using namespace std::chrono;
    year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                        std::chrono::day{static_cast<unsigned>(day)}};
    // Rejects dates such as 30 February before any day arithmetic.
    if (!date.ok())
        throw std::invalid_argument("not a date");
    sys_days jan1 = std::chrono::year{year} / January / 1;
    int dayOfYear = static_cast<int>((sys_days{date} - jan1).count());  // 0-based
    // The C encoding counts from 0 = Sunday; adding 1 matches firstDayOfWeek_.
    int jan1Weekday = static_cast<int>(weekday{jan1}.c_encoding()) + 1; // 1 = Sunday, as ICU
    // Days of 1 January's week that lie in the old year, and those that lie in the new one.
    int before = (jan1Weekday - firstDayOfWeek_ + 7) % 7;
    // For 1 January 2021, a Friday (6), with weeks from Monday (2), `before` is (6 - 2 + 7) % 7 =
    // 4, which leaves 3 days in the new year.
    int inNewYear = 7 - before;
    // The week of 1 January is week 1 when enough of it lies in the new year. Adding `before`
    // counts the days from the start of that week.
    if (inNewYear >= minimalDays_)
        return (dayOfYear + before) / 7 + 1;
    // Too few days, so they belong to the old year's last week. With a minimum of 4, 1 January
    // 2021 asks for 31 December 2020 and gets (365 + 2) / 7 + 1 = 53. The call goes only one level
    // deep, as 31 December is never among a year's first days.
    if (dayOfYear < inNewYear)
        return weekOfYear(year - 1, 12, 31);
    // Counts from the first full week: 4 January 2021 is day 3, and (3 - 3) / 7 + 1 = 1.
    return (dayOfYear - inNewYear) / 7 + 1;
}

LocalDateTime Device::now() const {
    if (fixedNow_)
        return *fixedNow_;
    auto nowPoint = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(nowPoint);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalDateTime out;
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    out.millisecond = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(nowPoint.time_since_epoch()).count() % 1000);
    // tm_gmtoff is in seconds east of UTC: 32400 in Japan gives 540 minutes.
    out.utcOffsetMinutes = static_cast<int>(tm.tm_gmtoff / 60);
    return out;
}

void Device::advanceFixedNow(std::int64_t seconds) {
    if (!fixedNow_)
        return;
    // Carries over days, months and years: 23:59:50 on 31 December plus 20 seconds is 00:00:10 on
    // 1 January. A negative count moves back. Milliseconds and offset stay, so no daylight saving
    // change is applied.
    auto s = toSys(*fixedNow_) + std::chrono::seconds{seconds};
    *fixedNow_ = fromSys(s, fixedNow_->millisecond, fixedNow_->utcOffsetMinutes);
}

std::optional<LocalDateTime> Device::parseStamp(std::string_view s) {
    // Checks only the length and the digits, not the ranges: a month of 13 is returned as it
    // stands.
    if (s.size() != 14 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    auto num = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (char c : s.substr(at, n))
            v = v * 10 + (c - '0');
        return v;
    };
    LocalDateTime t;
    t.year = num(0, 4);
    t.month = num(4, 2);
    t.day = num(6, 2);
    t.hour = num(8, 2);
    t.minute = num(10, 2);
    t.second = num(12, 2);
    t.millisecond = 0;
    t.utcOffsetMinutes = 0;
    return t;
}

std::string Device::formatStamp(const LocalDateTime& t) {
    char buf[32];
    // Fixed widths with leading zeros let parseStamp() cut the text by position, and make stamps
    // with four-digit years sort as text in time order. Milliseconds and offset are not written.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

std::string Device::formatDay(const LocalDateTime& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", t.year, t.month, t.day);
    return buf;
}

void Device::seed(std::uint64_t value) {
    // Both range() overloads draw from this generator, so repeating a run takes the same seed and
    // the same order of calls.
    random_.seed(value);
}

int Device::range(int min, int max) {
    // An empty range draws nothing, so it doesn't move the sequence on. Otherwise range(0, 3)
    // gives 0, 1 or 2.
    if (max <= min)
        return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(random_);
}

float Device::range(float min, float max) {
    // 53 random bits over 2^53 - 1 reach 1.0 exactly, so both ends can come out.
    double u = static_cast<double>(random_() >> 11) / 9007199254740991.0;
    // Worked out in double, so the difference of two large floats doesn't overflow.
    float v = static_cast<float>(min + (static_cast<double>(max) - min) * u);
    // Rounding to float could step just past an end, so the result is clamped. The ends may come
    // in either order: range(5, 2) runs from 5 down to 2 and is clamped with the bounds swapped.
    if (min <= max)
        return std::fmin(std::fmax(v, min), max);
    return std::fmin(std::fmax(v, max), min);
}

} // namespace engine
