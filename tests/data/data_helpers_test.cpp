/*
 * Checks the conversions between text and numbers, then the small helpers that keep flags in the
 * settings or count weeks. The conversion tests are plain tables of input and expected value, with
 * the number culture passed in explicitly. The day, tutorial and week tests run on the DataTest
 * fixture: they move its fixed clock or change its culture, call the helper, and read the settings
 * back to see which key was written.
 */
#include "data_fixture.h"

#include "data/data_helpers.h"

#include <climits>
#include <cstdint>

namespace game::testing {
namespace {

using namespace game::data;

TEST(Conversions, TextToNumbers) {
    const NumberCulture en = NumberCulture::Invariant();
    // The German-style culture is built by hand and swaps the two separators, so the same text
    // must give different numbers under en and de.
    NumberCulture de;
    de.decimal = ",";
    de.group = ".";
    const std::optional<std::string> null;

    // One text has two expected results, because the 64-bit and the int range differ. A number
    // outside the range gives 0 and is not clipped: 2147483648 is one past INT_MAX, so it stays
    // whole in the first column and is 0 in the second. White space around the number is accepted;
    // a fraction, a group separator or trailing letters make the whole text 0.
    struct IntCase {
        const char* text;
        std::int64_t lc;
        int i;
    } ints[] = {
        {"20270314092653", 20270314092653, 0}, // a stamp: beyond int range for i
        {"12", 12, 12},
        {" -12\t", -12, -12},
        {"+7", 7, 7},
        {"", 0, 0},
        {"  ", 0, 0},
        {"1.5", 0, 0},
        {"1,000", 0, 0},
        {"12a", 0, 0},
        {"- 1", 0, 0},
        {"2147483647", 2147483647, INT_MAX},
        {"-2147483648", -2147483648LL, INT_MIN},
        {"2147483648", 2147483648LL, 0},
        {"9223372036854775807", INT64_MAX, 0},
        {"-9223372036854775808", INT64_MIN, 0},
        {"9223372036854775808", 0, 0},
    };
    for (const auto& c : ints) {
        EXPECT_EQ(lc(c.text, en), c.lc) << '"' << c.text << '"';
        EXPECT_EQ(i(c.text, en), c.i) << '"' << c.text << '"';
        EXPECT_EQ(ii(c.text, en), c.i) << '"' << c.text << '"';
        EXPECT_EQ(DataMng::ic(c.text, en), c.i) << '"' << c.text << '"';
    }
    EXPECT_EQ(lc(null, en), 0);
    EXPECT_EQ(i(null, en), 0);

    // A group separator is dropped wherever it stands, without counting digits: "1,5" is 15 in en
    // but 1.5 in de, and "1.5" is 15 in de. An unfinished exponent or a value too large for a
    // float gives 0, not infinity.
    struct FloatCase {
        const NumberCulture* culture;
        const char* text;
        float value;
    } floats[] = {
        {&en, "12", 12.0f},
        {&en, "1.5", 1.5f},
        {&en, " -2.5e3 ", -2500.0f},
        {&en, "1,234.5", 1234.5f},
        {&en, ".5", 0.5f},
        {&en, "5.", 5.0f},
        {&en, "1E-2", 0.01f},
        {&en, "word", 0.0f},
        {&en, "", 0.0f},
        {&en, "1e", 0.0f},
        {&en, "1.2.3", 0.0f},
        {&en, "1e999", 0.0f},
        {&en, "1,5", 15.0f},
        {&de, "1,5", 1.5f},
        {&de, "1.234,5", 1234.5f},
        {&de, "1.5", 15.0f},
        {&en, "3.4028235E+38", 3.4028235e38f},
    };
    for (const auto& c : floats) {
        EXPECT_EQ(ic(c.text, *c.culture), c.value) << '"' << c.text << '"';
        EXPECT_EQ(DataMng::fc(c.text, *c.culture), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(ic(null, en), 0.0f);
    EXPECT_EQ(ic(12, en), 12.0f);

    // Numbers as objects go through their text.
    EXPECT_EQ(i(1.5f, en), 0);
    // 12.0f is written as "12", which reads as an integer; 1.5f is written as "1.5", which the
    // table above already expects to give 0.
    EXPECT_EQ(i(12.0f, en), 12);
    EXPECT_EQ(lc(std::int64_t{20270314092653}, en), 20270314092653);
}

TEST(Conversions, TextOfObjects) {
    const NumberCulture en = NumberCulture::Invariant();
    NumberCulture de;
    de.decimal = ",";
    de.group = ".";
    EXPECT_EQ(nc(nullptr, en), "");
    EXPECT_EQ(nc(std::optional<std::string>{}, en), "");
    EXPECT_EQ(nc("x", en), "x");
    EXPECT_EQ(nc(12, en), "12");
    EXPECT_EQ(nc(true, en), "True");
    EXPECT_EQ(nc(0.5f, de), "0,5");

    // Size alone does not decide when the exponent form is used: 16777216 is larger than 1e7 but
    // needs all eight digits and stays plain, while 1e7 becomes "1E+07". On the small side the
    // change comes between 0.0001 and 0.00001.
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.5f, "0.5"},
        {1.5f, "1.5"},
        {0.1f, "0.1"},
        {-2.25f, "-2.25"},
        {0.0f, "0"},
        {1234567.0f, "1234567"},
        {16777216.0f, "16777216"},
        {1e7f, "1E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {3.4028235e38f, "3.4028235E+38"},
        {123.456f, "123.456"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.value, en), c.text) << c.value;
}

using DayGate = DataTest;

// The gate remembers the day as yyyymmdd text under the key plus "_dt". A call opens the gate when
// that text differs from today's and stores today's, so the second call on the same day finds a
// match and returns false.
TEST_F(DayGate, OncePerDayPerKey) {
    EXPECT_TRUE(DayEventFlg(prefs, device, "bonus"));
    EXPECT_EQ(GetVal(prefs, "bonus_dt"), "20270314");
    EXPECT_FALSE(DayEventFlg(prefs, device, "bonus"));
    EXPECT_TRUE(DayEventFlg(prefs, device, "other")); // keys are separate

    // 09:26:53 plus 14:33:07 makes exactly 24 hours, so the first second of the new day must
    // already open the gate.
    device.advanceFixedNow(14 * 3600 + 33 * 60 + 7); // 2027-03-15 00:00:00
    EXPECT_TRUE(DayEventFlg(prefs, device, "bonus"));
    EXPECT_EQ(GetVal(prefs, "bonus_dt"), "20270315");
    EXPECT_FALSE(DayEventFlg(prefs, device, "bonus"));

    SetVal(prefs, "bonus_dt", "  ");
    EXPECT_TRUE(DayEventFlg(prefs, device, "bonus")); // a blank day counts as never
    SetVal(prefs, "bonus_dt", " 20270315 ");
    EXPECT_TRUE(DayEventFlg(prefs, device, "bonus")); // not today's text: the gate opens again
}

// The settings key is the prefix followed by the number, so 3 is kept under "_keyTutorial3" by
// default and under "_tut3" with another prefix. A flag never set reads as 0, and the last line
// shows that the two prefixes don't share a value.
TEST_F(DayGate, TutorialFlagsAreIntSettings) {
    EXPECT_EQ(_Tutorial(prefs, 3), 0);
    _Tutorial(prefs, 3, 5);
    EXPECT_EQ(prefs.getInt("_keyTutorial3"), 5);
    EXPECT_EQ(_Tutorial(prefs, 3), 5);
    _Tutorial(prefs, 3, 1, "_tut");
    EXPECT_EQ(prefs.getInt("_tut3"), 1);
    EXPECT_EQ(_Tutorial(prefs, 3), 5);
}

using WeekCount = DataTest;

TEST_F(WeekCount, FollowsTheCultureWeekRule) {
    struct Case {
        const char* culture;
        int month, day;
        int week;
    } cases[] = {
        // en_US: weeks start on Sunday, week 1 holds 1 January (a Friday in 2027).
        {"en_US", 1, 1, 1},
        {"en_US", 1, 2, 1},
        {"en_US", 1, 3, 2},
        {"en_US", 1, 9, 2},
        {"en_US", 1, 10, 3},
        {"en_US", 12, 31, 53},
        // de_DE: weeks start on Monday, week 1 is the first with four days of the new year.
        {"de_DE", 1, 1, 53},
        {"de_DE", 1, 3, 53},
        {"de_DE", 1, 4, 1},
        {"de_DE", 1, 10, 1},
        {"de_DE", 1, 11, 2},
        {"de_DE", 12, 31, 52},
    };
    // Culture and date both come from the device, so each row sets both first. In 2027 the first
    // three days of January are Friday to Sunday: too few for a German week 1, so they still count
    // to week 53 of the year before.
    for (const auto& c : cases) {
        device.setCulture(c.culture);
        device.setFixedNow(engine::LocalDateTime{2027, c.month, c.day, 12, 0, 0, 0, 0});
        EXPECT_EQ(GetWeekCount(device), c.week) << c.culture << " 2027-" << c.month << "-" << c.day;
    }
}

} // namespace
} // namespace game::testing
