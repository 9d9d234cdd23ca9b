/*
 * Pins what Device answers for number texts, week numbers, languages, the clock and random draws.
 * Each test builds its own Device, so a culture, fixed time or seed set in one does not reach the
 * next. The LC_ALL variable belongs to the whole process, so the test that changes it puts it
 * back.
 */
#include "platform/core/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using engine::Device;
using engine::LocalDateTime;

namespace {

const std::string kNarrowNbsp = "\xE2\x80\xAF"; // the French group separator

// A null `integer` or `grouped` marks a culture that groups with the narrow space; the test then
// builds the expected text itself.
struct CultureCase {
    const char* culture;
    const char* integer; // 1234567
    const char* fixed;   // 1234.5 with two decimals
    const char* grouped; // -9876.543 with one decimal, grouped
    const char* decimal;
    const char* date;
    const char* time;
};

} // namespace

TEST(Device, NumberAndSeparatorFormatsFollowTheCulture) {
    const std::string fr = kNarrowNbsp;
    const CultureCase cases[] = {
        {"en_US", "1,234,567", "1234.50", "-9,876.5", ".", "/", ":"},
        {"ja_JP", "1,234,567", "1234.50", "-9,876.5", ".", "/", ":"},
        {"de_DE", "1.234.567", "1234,50", "-9.876,5", ",", ".", ":"},
        {"fr_FR", nullptr, "1234,50", nullptr, ",", "/", ":"},
    };
    Device device;
    for (const CultureCase& c : cases) {
        SCOPED_TRACE(c.culture);
        device.setCulture(c.culture);
        EXPECT_EQ(device.culture(), c.culture);
        // Joined from pieces because a hex escape takes in every hex digit after it: "\xAF234" in
        // one literal would not end at AF.
        std::string integer = c.integer ? c.integer : "1" + fr + "234" + fr + "567";
        std::string grouped = c.grouped ? c.grouped : "-9" + fr + "876,5";
        EXPECT_EQ(device.formatInteger(std::int64_t{1234567}), integer);
        EXPECT_EQ(device.formatInteger(std::int64_t{0}), "0");
        EXPECT_EQ(device.formatFixed(1234.5, 2), c.fixed);
        EXPECT_EQ(device.formatGrouped(-9876.543, 1), grouped);
        EXPECT_EQ(device.decimalSeparator(), c.decimal);
        // In "1,234,567" the character at index 1 is the separator. That works for one-byte
        // separators only; the French one is three bytes long, so it is compared whole.
        EXPECT_EQ(device.groupSeparator(), c.integer ? std::string(1, integer[1]) : fr);
        EXPECT_EQ(device.dateSeparator(), c.date);
        EXPECT_EQ(device.timeSeparator(), c.time);
    }
}

TEST(Device, RoundingOfWholeAndFixedNumbersGoesAwayFromZero) {
    Device device;
    device.setCulture("en_US");
    EXPECT_EQ(device.formatInteger(2.5), "3");
    EXPECT_EQ(device.formatInteger(-2.5), "-3");
    EXPECT_EQ(device.formatInteger(1234.4), "1,234");
    // 0.125 is exact in binary, so this is a true tie: 0.13, where rounding half to even would
    // give 0.12.
    EXPECT_EQ(device.formatFixed(0.125, 2), "0.13");
    EXPECT_EQ(device.formatFixed(120, 2), "120.00");
}

struct WeekCase {
    const char* culture;
    int year, month, day;
    int week;
};

TEST(Device, WeekOfYearUsesTheCulturesFirstWeekdayAndWeekRule) {
    // Worked for de_DE: the week from Monday 28 December 2026 to Sunday 3 January 2027 has three
    // days of 2027, one short of four, so it stays week 53.
    const WeekCase cases[] = {
        // en_US: weeks start on Sunday, week 1 holds 1 January.
        {"en_US", 2027, 1, 1, 1}, // a Friday
        {"en_US", 2027, 1, 3, 2}, // the first Sunday starts week 2
        {"en_US", 2023, 1, 1, 1}, // 1 January is itself the first Sunday
        {"en_US", 2023, 1, 8, 2},
        {"en_US", 2024, 12, 31, 53}, // never week 1 of the next year
        {"ja_JP", 2026, 1, 1, 1},
        {"ja_JP", 2026, 1, 4, 2},
        // de_DE: weeks start on Monday, week 1 is the first with four days of the new year.
        {"de_DE", 2027, 1, 1, 53}, // belongs to the last week of 2026
        {"de_DE", 2027, 1, 3, 53}, // the first Sunday still does
        {"de_DE", 2027, 1, 4, 1},
        {"de_DE", 2026, 1, 1, 1},  // a Thursday: four days of 2026 in that week
        {"de_DE", 2023, 1, 1, 52}, // a Sunday
        {"de_DE", 2023, 1, 2, 1},
        {"fr_FR", 2026, 12, 31, 53},
    };
    Device device;
    for (const WeekCase& c : cases) {
        device.setCulture(c.culture);
        EXPECT_EQ(device.weekOfYear(c.year, c.month, c.day), c.week)
            << c.culture << " " << c.year << "-" << c.month << "-" << c.day;
    }
    device.setCulture("de_DE");
    // 2 is Monday here, so the days count from Sunday as 1.
    EXPECT_EQ(device.firstDayOfWeek(), 2);
    EXPECT_EQ(device.minimalDaysInFirstWeek(), 4);
}

TEST(Device, LanguageByCodeGivesTheGamesNameAndACulture) {
    struct Case {
        const char* code;
        const char* name;
        const char* culture;
    } cases[] = {
        {"ja", "Japanese", "ja_JP"},
        {"en", "English", "en_US"},
        {"ko", "Korean", "ko_KR"},
        {"de-DE", "German", "de_DE"},
        {"zh_TW", "ChineseTraditional", "zh_TW"},
        {"fr_FR.UTF-8", "French", "fr_FR"},
    };
    Device device;
    // One Device takes all the codes in turn, so each call must replace both the language and the
    // culture of the one before.
    for (const Case& c : cases) {
        device.setLanguage(c.code);
        EXPECT_EQ(device.systemLanguage(), c.name) << c.code;
        EXPECT_EQ(device.culture(), c.culture) << c.code;
    }
    EXPECT_EQ(Device::languageNameOf("xx"), "Unknown");
}

TEST(Device, EnvironmentLocaleIsReadOnlyWhenAsked) {
    const char* saved = std::getenv("LC_ALL");
    // Copied because setenv may invalidate the pointer from getenv; afterwards `saved` is only
    // tested for null.
    std::string keep = saved ? saved : "";
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    Device device;
    EXPECT_EQ(device.systemLanguage(), "English"); // the constructor never looks
    device.readEnvironment();
    EXPECT_EQ(device.systemLanguage(), "Japanese");
    EXPECT_EQ(device.culture(), "ja_JP");
    // Japanese is still set at this point, so English shows that a second reading replaces the
    // first.
    setenv("LC_ALL", "C", 1);
    device.readEnvironment();
    EXPECT_EQ(device.systemLanguage(), "English");
    if (saved)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST(Device, FixedClockFormatsAndAdvancesOverTheYearEnd) {
    Device device;
    device.setFixedNow(LocalDateTime{2026, 12, 31, 23, 59, 58, 0, 540});
    EXPECT_EQ(device.nowStamp(), "20261231235958");
    EXPECT_EQ(device.today(), "20261231");
    device.advanceFixedNow(3);
    EXPECT_EQ(device.nowStamp(), "20270101000001");
    EXPECT_EQ(device.now().utcOffsetMinutes, 540);
    // 59 days from 1 January are the 31 of January and the 28 of February 2027, which lands on 1
    // March.
    device.advanceFixedNow(60 * 60 * 24 * 59); // past the end of February
    EXPECT_EQ(device.today(), "20270301");
}

TEST(Device, RandomRangesAreSeedableIntegerExcludesMaxFloatIncludesBoth) {
    Device a, b;
    a.seed(7);
    b.seed(7);
    std::set<int> seen;
    // Both devices must draw in the same order, integer then float, or their sequences fall out of
    // step. A thousand draws make it all but certain that 0, 1 and 2 each turn up.
    for (int i = 0; i < 1000; ++i) {
        int x = a.range(0, 3);
        EXPECT_EQ(x, b.range(0, 3));
        seen.insert(x);
        float f = a.range(-1.f, 1.f);
        EXPECT_EQ(f, b.range(-1.f, 1.f));
        EXPECT_GE(f, -1.f);
        EXPECT_LE(f, 1.f);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    // With equal bounds the integer range has nothing left once its maximum is excluded, and the
    // answer is the minimum.
    EXPECT_EQ(a.range(5, 5), 5);
    EXPECT_EQ(a.range(2.f, 2.f), 2.f);
}
