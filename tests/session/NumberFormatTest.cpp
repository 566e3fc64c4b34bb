/*
 * Pins down the exact text that NumberToDisplayText gives for a double, from small whole numbers
 * through the suffix steps to values that are not finite. Tables of number and text go through
 * ExpectAll, which names the number of a failing row. Together the rows describe one path: the
 * step is chosen from the raw value, the mantissa is taken at fifteen significant digits, and it
 * is then rounded half away from zero to at most two decimals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "types/NumberFormat.h"

namespace bv {
namespace {

struct Case {
    double num;
    const char* text;
};

void ExpectAll(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(NumberToDisplayText(c.num), c.text) << "num = " << c.num;
}

TEST(NumberFormatTest, BelowThousandIsRoundedToWholeNumberHalfAwayFromZero) {
    ExpectAll({{0, "0"},
               {999, "999"},
               {999.4, "999"},
               {999.5, "1000"},
               {0.5, "1"},
               {0.49, "0"},
               {2.5, "3"},
               {1e-300, "0"},
               // 0.49999999999999994 is 0.500000000000000 at fifteen digits, so it rounds up.
               {0.49999999999999994, "1"}});
}

// Negative numbers get no suffix however large they are: -5000 stays in full where 5000 would be
// shortened.
TEST(NumberFormatTest, NegativeNumbersAreShownInFull) {
    ExpectAll({{-5000, "-5000"},
               {-1, "-1"},
               {-0.5, "-1"},
               {-2.5, "-3"},
               {-123456789, "-123456789"},
               {-1e20, "-100000000000000000000"},
               // Only fifteen digits are significant; the rest are zeros.
               {-1234567890123456789.0, "-1234567890123460000"}});
    // What rounds to zero loses its sign.
    ExpectAll({{-0.4, "0"}, {-0.0, "0"}});
}

TEST(NumberFormatTest, ThousandsAndMillionsKeepAtMostTwoDecimals) {
    ExpectAll({{1000, "1K"},
               {1500, "1.5K"},
               {1234, "1.23K"},
               {1236, "1.24K"},
               {1010, "1.01K"},
               {1999.99, "2K"},
               {12340000, "12.34M"},
               {1000000, "1M"},
               {2147483647, "2.15B"},
               {3e9, "3B"}});
}

TEST(NumberFormatTest, HalfwayMantissasRoundAtFifteenDigitsThenAwayFromZero) {
    // The doubles nearest 1.005, 1.015 and 2.675 lie just below them; at fifteen digits they are the
    // halfway decimals and round up.
    ExpectAll({{1005, "1.01K"},
               {1015, "1.02K"},
               {2675, "2.68K"},
               {1004.9999, "1K"},
               {1125, "1.13K"},
               {999995, "1000K"},
               {999994, "999.99K"},
               {999995000, "1000M"}});
}

// 999999.9 is below a million, so it is divided by a thousand, and 999.9999 then rounds to 1000.
// The suffix is not chosen again, which gives "1000K" and not "1M".
TEST(NumberFormatTest, StepIsChosenFromTheUnroundedValue) {
    ExpectAll({{999999.9, "1000K"}, {999999999, "1000M"}, {1000000000, "1B"}});
}

// Zil, at 1e273, is the last step. Beyond it the mantissa simply grows: 1.5e300 / 1e273 is 1.5e27,
// written out in full.
TEST(NumberFormatTest, SuffixLadderToTheEnd) {
    ExpectAll({{1e12, "1T"},
               {1e15, "1Qd"},
               {1e18, "1Qt"},
               {1e27, "1Oct"},
               {1e30, "1Non"},
               {1e39, "1Dud"},
               {4.56e63, "4.56Vig"},
               {1e117, "1Octt"},
               {1e120, "1Not"},
               {1e123, "1Qag"},
               {1e150, "1Noqa"},
               {1e183, "1Seg"},
               {1e213, "1Spg"},
               {1e243, "1Ocg"},
               {1e270, "1Noo"},
               {999e270, "999Noo"},
               {1e273, "1Zil"},
               {2e273, "2Zil"},
               {1.5e300, "1500000000000000000000000000Zil"}});
}

TEST(NumberFormatTest, EnemyHealthGrowthStaysReadable) {
    // Health grows by a factor 1.3 per level; every value shows as a short mantissa and a suffix.
    double health = 10;
    // The last value is about 5e60, still well inside the suffix ladder. Ten characters leave room
    // for a mantissa such as 999.99 and a suffix of four letters.
    for (int level = 1; level <= 525; ++level, health *= 1.3) {
        std::string text = NumberToDisplayText(health);
        ASSERT_FALSE(text.empty());
        ASSERT_LE(text.size(), 10u) << health;
        ASSERT_NE(text.find_first_of("0123456789"), std::string::npos) << health;
    }
}

TEST(NumberFormatTest, NonFiniteValues) {
    EXPECT_EQ(NumberToDisplayText(std::nan("")), "NaN");
    EXPECT_EQ(NumberToDisplayText(-INFINITY), "-Infinity");
}

}  // namespace
}  // namespace bv
