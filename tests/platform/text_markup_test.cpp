/*
 * Feeds text with colour tags to parseColorMarkup() and compares the runs that come back, each a
 * piece of visible text in one colour. The cases sit in a table and use white as the base colour;
 * reading hex colours and stripping tags are checked separately.
 */
#include "platform/ui/text_markup.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The colours stand above kCases because the table copies them, and globals in one source file are
// initialised from top to bottom.
const Color kWhite = Color::white();
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

// An empty list of runs means that no run at all is expected, as for an empty text.
struct MarkupCase {
    const char* text;
    std::vector<TextRun> runs;
};

// Runs without text are dropped and neighbours of equal colour are joined. In the last case the
// empty red pair vanishes, and the white text outside and inside the second pair becomes the
// single run "samesame".
const MarkupCase kCases[] = {
    MarkupCase{"plain", {{"plain", kWhite}}}, MarkupCase{"", {}},
    MarkupCase{"<color='red'>Hot</color> cold", {{"Hot", kRed}, {" cold", kWhite}}},
    MarkupCase{"a<color=\"#0000FF\">b</color>c", {{"a", kWhite}, {"b", kBlue}, {"c", kWhite}}},
    MarkupCase{"<COLOR=red>x</Color>", {{"x", kRed}}},
    // nesting returns to the outer colour, not to the base
    MarkupCase{"<color=red>a<color=blue>b</color>c</color>d",
               {{"a", kRed}, {"b", kBlue}, {"c", kRed}, {"d", kWhite}}},
    // an unknown colour and a stray closing tag stay visible as typed
    MarkupCase{"<color='nope'>x</color>", {{"<color='nope'>x</color>", kWhite}}},
    MarkupCase{"1 < 2 </color>", {{"1 < 2 </color>", kWhite}}},
    MarkupCase{"<color=red>open to the end", {{"open to the end", kRed}}},
    MarkupCase{"<color=red></color>same<color=#FFFFFF>same</color>", {{"samesame", kWhite}}}};

TEST(ColorMarkup, SplitsIntoRuns) {
    for (const auto& c : kCases) {
        auto runs = parseColorMarkup(c.text, kWhite);
        // Must stop the test on a mismatch, as the loop below uses one index for both lists.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text << " run " << i;
            EXPECT_EQ(runs[i].color, c.runs[i].color) << c.text << " run " << i;
        }
    }
}

TEST(ColorMarkup, ParsesHexWithAlphaAndRejectsBadHex) {
    auto c = parseMarkupColor("#FF000080");
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->r, 1.0f);
    EXPECT_NEAR(c->a, 128.0f / 255.0f, 1e-6);
    // Four digits are refused, and so is a digit beyond F; both give an empty result, not a
    // default colour.
    EXPECT_FALSE(parseMarkupColor("#FF00"));
    EXPECT_FALSE(parseMarkupColor("#GG0000"));
    EXPECT_EQ(stripColorMarkup("<color='red'>5</color> coins"), "5 coins");
}

} // namespace
} // namespace engine
