/*
 * Checks the built-in health and type tables against fixed samples and against the growth rules of
 * the areas. Levels are grouped into areas and, within them, into rounds of four; Area turns a
 * round and position into a level number, and Health reads the table there. The health rules are
 * compared exactly, so the helpers work on decimal digits instead of multiplying doubles. The type
 * tests look at where types first appear, at sampled levels and at the differences between the
 * normal and the dev table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "enemies/EnemyTables.h"

namespace bv {
namespace {

// Areas follow one another without gaps, and the last round of an area may be short. An area of 50
// levels has (50 + 3) / 4 = 13 rounds, the last with two levels; one of 75 has 19, the last with
// three.
struct Area {
    int number;
    int firstLevel;
    int levelCount;
    int LastLevel() const { return firstLevel + levelCount - 1; }
    int RoundCount() const { return (levelCount + 3) / 4; }
    // Total level number of position 1..4 of a round of this area.
    int Level(int round, int position) const { return firstLevel + 4 * (round - 1) + position - 1; }
    // In area 1, round 13 would need level 1 + 48 + 3 = 52, which is past 50, so it does not count
    // as full.
    bool HasFullRound(int round) const { return Level(round, 4) <= LastLevel(); }
};

const std::vector<Area> kAreas = {{1, 1, 50},    {2, 51, 50},  {3, 101, 75}, {4, 176, 75},
                                  {5, 251, 100}, {6, 351, 50}, {7, 401, 50}, {8, 451, 75}};

// The index is not checked, so the level must lie between 0 and 525.
double Health(int level) {
    return BuiltInEnemiesHealthList()[level];
}

// A positive value as its three significant digits: value == mantissa * 10^exponent, with
// mantissa in 100..999. Returns false when the value needs more than three digits.
bool ThreeDigits(double value, int& mantissa, int& exponent) {
    // Printing with two decimals gives the digits directly: 94.6 becomes 9.46e+01, hence mantissa
    // 946 and exponent -1.
    char text[32];
    std::snprintf(text, sizeof text, "%.2e", value);
    // Reading the text back shows whether printing lost anything: 1234 prints as 1.23e+03, comes
    // back as 1230 and is refused.
    if (std::strtod(text, nullptr) != value) return false;
    int whole = 0, hundredths = 0, power = 0;
    if (std::sscanf(text, "%d.%de%d", &whole, &hundredths, &power) != 3) return false;
    mantissa = whole * 100 + hundredths;
    exponent = power - 2;
    return true;
}

// Going through text yields the same double as a literal with those digits. Multiplying by a power
// of ten could miss it in the last bit, and the tests compare exactly.
double FromDigits(long long mantissa, int exponent) {
    char text[48];
    std::snprintf(text, sizeof text, "%llde%d", mantissa, exponent);
    return std::strtod(text, nullptr);
}

// 1.3 times a three-digit value, rounded half up to three digits, in exact decimal arithmetic so
// that 1.3 x 1.15e20 = 1.495e20 rounds to 1.5e20 as on paper.
double Times13ToThreeDigits(double value) {
    int mantissa = 0, exponent = 0;
    // NAN equals nothing, itself included, so a value with too many digits fails any exact
    // comparison made with the result.
    if (!ThreeDigits(value, mantissa, exponent)) return NAN;
    long long product = 13LL * mantissa;  // value * 1.3 == product * 10^(exponent - 1)
    exponent -= 1;
    long long scale = 1;
    // The product lies between 1300 and 12987, so one or two digits are dropped. For 1.15e20 it is
    // 1495 with exponent 17; one pass gives scale 10 and exponent 18.
    while (product / scale >= 1000) {
        scale *= 10;
        exponent += 1;
    }
    // Adding half the scale rounds the half up: (1495 + 5) / 10 = 150. Rounding may also reach
    // 1000, as 769 does through 9997, and FromDigits takes that as it is.
    long long rounded = (product + scale / 2) / scale;
    return FromDigits(rounded, exponent);
}

TEST(EnemyHealthTable, KeepsEveryGivenValueAtItsLevel) {
    // Levels 1..52 as the designers fixed them, then the values around each area boundary.
    const std::vector<double> firstLevels = {6,    6,    6,    6,    25,   30,   35,   35,   35,   40,   45,
                                             45,   45,   80,   90,   90,   94.6, 132,  172,  224,  172,  224,
                                             269,  322,  248,  322,  387,  464,  357,  464,  557,  668,  514,
                                             668,  802,  962,  740,  962,  1150, 1390, 1070, 1490, 1790, 2150,
                                             1650, 2310, 2780, 3330, 2560, 3330, 1030, 1280};
    // The list starts at level 1, so entry i belongs to level i + 1.
    for (std::size_t i = 0; i < firstLevels.size(); ++i) {
        EXPECT_EQ(Health(static_cast<int>(i) + 1), firstLevels[i]) << "level " << i + 1;
    }
    const std::vector<std::pair<int, double>> boundaries = {
        {100, 200000},  {101, 61500},   {175, 4.78e9},  {176, 1.47e9},  {250, 1.26e14},
        {251, 3.87e13}, {350, 1.5e20},  {351, 4.62e19}, {400, 9.06e22}, {401, 4.71e22},
        {450, 1.02e26}, {451, 3.13e25}, {524, 2.52e30}, {525, 3.28e30}};
    for (const auto& [level, health] : boundaries) EXPECT_EQ(Health(level), health) << "level " << level;
}

TEST(EnemyHealthTable, EveryLevelHasAFinitePositiveValueOfAtMostThreeDigits) {
    const auto& table = BuiltInEnemiesHealthList();
    // Levels count from 1, so entry 0 stands for no level and is the one place where zero is
    // allowed.
    EXPECT_EQ(table[0], 0.0);
    for (std::size_t level = 1; level < table.size(); ++level) {
        int mantissa = 0, exponent = 0;
        EXPECT_TRUE(std::isfinite(table[level]) && table[level] > 0) << "level " << level;
        EXPECT_TRUE(ThreeDigits(table[level], mantissa, exponent))
            << "level " << level << " holds " << table[level];
    }
}

TEST(EnemyHealthTable, ThreeDigitRoundingHelperMatchesHandArithmetic) {
    // The checks below lean on this helper; these are worked by hand.
    EXPECT_EQ(Times13ToThreeDigits(1.15e20), 1.5e20);   // 1.495e20, the half rounds up
    // This is a real step of the table, from level 524 to level 525.
    EXPECT_EQ(Times13ToThreeDigits(2.52e30), 3.28e30);  // 3.276e30
    EXPECT_EQ(Times13ToThreeDigits(769), 1000);         // 999.7
    EXPECT_EQ(Times13ToThreeDigits(80), 104);
    EXPECT_TRUE(std::isnan(Times13ToThreeDigits(1234)));
}

// Areas 3, 4, 5, 6 and 8: the third and fourth level of a round are each 1.3 times the level
// before, and each round starts where the previous round's third level stood.
TEST(EnemyHealthTable, ChainAreasGrowByOnePointThreeWithinEachRound) {
    for (const Area& area : kAreas) {
        // Areas 1, 2 and 7 follow other patterns and are left out.
        if (area.number < 3 || area.number == 7) continue;
        for (int round = 1; round <= area.RoundCount(); ++round) {
            SCOPED_TRACE("area " + std::to_string(area.number) + " round " + std::to_string(round));
            for (int position = 3; position <= 4; ++position) {
                int level = area.Level(round, position);
                // A short last round ends early. In area 3, round 19 has three levels, and its
                // fourth position would be level 176, which belongs to area 4.
                if (level > area.LastLevel()) break;
                EXPECT_EQ(Health(level), Times13ToThreeDigits(Health(level - 1))) << "level " << level;
            }
            // The earlier round is full whenever a later one exists, so its third level can be
            // read without a check.
            if (round > 1) {
                EXPECT_EQ(Health(area.Level(round, 1)), Health(area.Level(round - 1, 3)));
            }
            if (area.HasFullRound(round) && round < area.RoundCount()) {
                // The next round starts at this round's third value, which is 1.3 times the
                // second. The bounds thus let the second level be roughly 1.31 to 1.54 times the
                // first.
                double growth = Health(area.Level(round + 1, 1)) / Health(area.Level(round, 1));
                EXPECT_GE(growth, 1.7);
                EXPECT_LE(growth, 2.0);
            }
        }
    }
}

TEST(EnemyHealthTable, AreaSevenRepeatsTheSecondLevelOnTheFourth) {
    const Area& area = kAreas[6];
    // The loop stops at the first round that is not full, so levels 449 and 450 are not compared.
    for (int round = 1; area.HasFullRound(round); ++round) {
        EXPECT_EQ(Health(area.Level(round, 4)), Health(area.Level(round, 2))) << "round " << round;
        EXPECT_GT(Health(area.Level(round, 3)), Health(area.Level(round, 2))) << "round " << round;
    }
}

TEST(EnemyHealthTable, AreaTwoGrowsAboutAQuarterPerLevelAndHalfAgainPerRound) {
    const Area& area = kAreas[1];
    for (int round = 1; round <= area.RoundCount(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int position = 2; position <= 4 && area.Level(round, position) <= area.LastLevel(); ++position) {
            int level = area.Level(round, position);
            double step = Health(level) / Health(level - 1);
            EXPECT_GE(step, 1.2) << "level " << level;
            EXPECT_LE(step, 1.3) << "level " << level;
        }
        // Three steps of at least 1.2 put a round's fourth level at 1.728 times its first or more.
        // With a limit of 1.6 here, a new round must start below the end of the one before.
        if (round > 1) {
            double growth = Health(area.Level(round, 1)) / Health(area.Level(round - 1, 1));
            EXPECT_GE(growth, 1.4);
            EXPECT_LE(growth, 1.6);
        }
    }
}

TEST(EnemyHealthTable, RoundsRiseWithinAnAreaAndEachAreaStartsWellBelowThePreviousEnd) {
    for (std::size_t i = 0; i < kAreas.size(); ++i) {
        const Area& area = kAreas[i];
        for (int round = 2; round <= area.RoundCount(); ++round) {
            // Round starts are compared rather than neighbouring levels, because health may fall
            // between rounds: level 20 has 224 and level 21 has 172.
            EXPECT_GT(Health(area.Level(round, 1)), Health(area.Level(round - 1, 1)))
                << "area " << area.number << " round " << round;
        }
        EXPECT_GT(Health(area.LastLevel()), Health(area.firstLevel)) << "area " << area.number;
        if (i > 0) {
            // Most areas start at about 0.31 of the previous end, but area 7 starts at 4.71e22
            // after 9.06e22, about 0.52, which is why the limit is no tighter than 0.6.
            EXPECT_LT(Health(area.firstLevel), 0.6 * Health(kAreas[i - 1].LastLevel()))
                << "area " << area.number;
        }
    }
}

// The search skips entry 0, which holds Green and would hide that Green first appears at level 34.
// A type that is absent gives -1.
int FirstLevelOf(EnemyType type, const std::array<EnemyType, kEnemyTableSize>& table) {
    for (std::size_t level = 1; level < table.size(); ++level) {
        if (table[level] == type) return static_cast<int>(level);
    }
    return -1;
}

TEST(EnemyTypeTable, IntroducesEachEnemyWhereTheLevelDesignersPlacedIt) {
    const auto& types = BuiltInEnemiesTypeList(false);
    EXPECT_EQ(types[0], EnemyType::Green);
    for (int level = 1; level <= 33; ++level) EXPECT_EQ(types[level], EnemyType::Purple) << "level " << level;
    EXPECT_EQ(FirstLevelOf(EnemyType::Green, types), 34);
    EXPECT_EQ(FirstLevelOf(EnemyType::Red, types), 60);
    EXPECT_EQ(FirstLevelOf(EnemyType::Blue, types), 64);
    EXPECT_EQ(FirstLevelOf(EnemyType::Brown, types), 69);
    EXPECT_EQ(FirstLevelOf(EnemyType::Shield, types), 353);
}

// A digit lost or added anywhere would shift the levels behind it, so samples at the ends of lines
// reveal a slip that a single check near the start would miss.
TEST(EnemyTypeTable, LinesStayAlignedToTheirFirstLevel) {
    // The first and last digit of several lines of the designers' table, and the game's last level.
    const std::vector<std::pair<int, EnemyType>> samples = {
        {49, EnemyType::Green},   {50, EnemyType::Purple}, {99, EnemyType::Brown},   {110, EnemyType::Red},
        {150, EnemyType::Purple}, {151, EnemyType::Blue},  {199, EnemyType::Purple}, {249, EnemyType::Brown},
        {349, EnemyType::Red},    {399, EnemyType::Green}, {449, EnemyType::Green},  {500, EnemyType::Brown},
        {501, EnemyType::Shield}, {525, EnemyType::Purple}};
    const auto& types = BuiltInEnemiesTypeList(false);
    for (const auto& [level, type] : samples) {
        // Names are compared instead of values so that a failure prints readable types.
        EXPECT_STREQ(EnemyTypeName(types[level]), EnemyTypeName(type)) << "level " << level;
    }
}

TEST(EnemyTypeTable, DevBuildPutsShieldsOnItsTrialLevelsOnly) {
    const std::vector<int> shieldLevels = {113, 114, 118, 122, 124, 125, 128, 130,
                                           132, 133, 134, 138, 140, 162, 165, 171};
    const auto& normal = BuiltInEnemiesTypeList(false);
    const auto& dev = BuiltInEnemiesTypeList(true);
    for (std::size_t level = 0; level < kEnemyTableSize; ++level) {
        bool listed = std::find(shieldLevels.begin(), shieldLevels.end(), static_cast<int>(level)) !=
                      shieldLevels.end();
        if (listed) {
            EXPECT_EQ(dev[level], EnemyType::Shield) << "level " << level;
            // The normal table must differ at these levels, otherwise the check on the dev table
            // could pass without any change having been made.
            EXPECT_NE(normal[level], EnemyType::Shield) << "level " << level;
        } else {
            EXPECT_EQ(dev[level], normal[level]) << "level " << level;
        }
    }
}

TEST(EnemyTypeTable, NamesFollowTheMembers) {
    const std::vector<std::pair<EnemyType, std::string>> names = {
        {EnemyType::Green, "Green"}, {EnemyType::Red, "Red"},       {EnemyType::Blue, "Blue"},
        {EnemyType::Brown, "Brown"}, {EnemyType::Purple, "Purple"}, {EnemyType::Shield, "Shield"}};
    // Comparing with a std::string compares the characters; two plain C strings would be compared
    // by address here.
    for (const auto& [type, name] : names) EXPECT_EQ(EnemyTypeName(type), name);
    EXPECT_STREQ(EnemyTypeName(static_cast<EnemyType>(9)), "Unknown");
}

}  // namespace
}  // namespace bv
