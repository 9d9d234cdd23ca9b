#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace engine {

// A local date and time as the device's clock shows it, with its offset from UTC.
struct LocalDateTime {
    int year = 2000;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int utcOffsetMinutes = 0;

    bool operator==(const LocalDateTime&) const = default;
};

// Every fact about the device in one place. The defaults come from the process (locale, clock, screen
// of the reference layout); tests and the command line set each of them.
class Device {
public:
    // English language, culture en_US, the system clock, a random seed from the system. Nothing is
    // read from the environment here, so tests never see the machine's locale; the app calls
    // readEnvironment() and then applies --lang / --seed.
    Device();
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Takes language and culture from LC_ALL, else LC_MESSAGES, else LANG (e.g. "ja_JP.UTF-8");
    // "C", "POSIX" or nothing give English / en_US.
    void readEnvironment();

    // --- language ---
    // Language by code ("ja", "en", "ko", ...); also sets the culture to that language's usual
    // region ("ja" -> ja_JP) unless a full id such as "pt_BR" is given.
    void setLanguage(std::string_view code);
    // The language code in use ("ja").
    const std::string& languageCode() const { return languageCode_; }
    // The language's English name as the game compares it: "Japanese", "English", "Korean", ...
    const std::string& systemLanguage() const { return systemLanguage_; }
    static std::string languageNameOf(std::string_view code);

    // --- culture (an ICU locale id: "ja_JP", "en_US", "de_DE", "fr_FR") ---
    void setCulture(std::string_view localeId);
    const std::string& culture() const { return culture_; }
    // Whole number with the culture's group separators ("N0", "#,0"): 1234567 -> "1,234,567".
    std::string formatInteger(std::int64_t value) const;
    // Rounded to the nearest whole number, then as formatInteger.
    std::string formatInteger(double value) const;
    // Fixed number of decimals without grouping ("F2"): 120 -> "120.00", "120,00" in de_DE.
    std::string formatFixed(double value, int decimals) const;
    // Fixed decimals with group separators ("N2").
    std::string formatGrouped(double value, int decimals) const;
    const std::string& decimalSeparator() const { return decimalSeparator_; }
    const std::string& groupSeparator() const { return groupSeparator_; }
    const std::string& dateSeparator() const { return dateSeparator_; }
    const std::string& timeSeparator() const { return timeSeparator_; }
    // 1 = Sunday ... 7 = Saturday (ICU's numbering).
    int firstDayOfWeek() const { return firstDayOfWeek_; }
    // Days of the new year that week 1 must hold: 1 = the week of 1 January, 4 = the first week with
    // at least four days, 7 = the first full week.
    int minimalDaysInFirstWeek() const { return minimalDays_; }
    // Week of the year (1..53) of a date by the culture's first weekday and week rule. Days before
    // week 1 belong to the last week of the previous year; the last days of a year never count as
    // week 1 of the next, so a year's week numbers never repeat.
    int weekOfYear(int year, int month, int day) const;

    // --- application ---
    std::string applicationId = "com.bugsling.game";
    std::string productName = "bugsling";
    std::string version; // BUGSLING_VERSION
    std::string platform = "Linux";

    // --- screen, in pixels ---
    int screenWidth = 1080;
    int screenHeight = 1920;
    void setScreenSize(int width, int height) {
        screenWidth = width;
        screenHeight = height;
    }

    // --- local clock ---
    LocalDateTime now() const;
    // Fixes the clock at a time (tests); nullopt goes back to the system clock.
    void setFixedNow(std::optional<LocalDateTime> time) { fixedNow_ = time; }
    // Moves a fixed clock on by whole seconds (calendar-aware). No effect on the system clock.
    void advanceFixedNow(std::int64_t seconds);
    // "yyyyMMddHHmmss" and "yyyyMMdd".
    static std::string formatStamp(const LocalDateTime& time);
    // The time of a "yyyyMMddHHmmss" stamp (milliseconds and offset 0); none unless it is 14 digits.
    static std::optional<LocalDateTime> parseStamp(std::string_view stamp);
    static std::string formatDay(const LocalDateTime& time);
    std::string nowStamp() const { return formatStamp(now()); }
    std::string today() const { return formatDay(now()); }

    // --- random numbers ---
    void seed(std::uint64_t value);
    // min included, max excluded; max <= min answers min.
    int range(int min, int max);
    // Both ends included.
    float range(float min, float max);

private:
    struct Culture;
    std::unique_ptr<Culture> cultureData_;
    std::string languageCode_;
    std::string systemLanguage_;
    std::string culture_;
    std::string decimalSeparator_;
    std::string groupSeparator_;
    std::string dateSeparator_;
    std::string timeSeparator_;
    int firstDayOfWeek_ = 1;
    int minimalDays_ = 1;
    std::optional<LocalDateTime> fixedNow_;
    std::mt19937_64 random_;
};

} // namespace engine
