// A save is outside data: a record nested absurdly deep or a number no field can hold is a damaged
// record, which falls back to its default with a line naming it, and the game starts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "session/GameplayBaseTables.h"
#include "support/DeepJson.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

using testing::GameFixture;

// Keys of the keyed store whose records are damaged one at a time, each in a fresh game, so a log
// line can be tied to the one record that caused it. A key missing from this list goes untested by
// the loop below.
const char* const kRecordKeys[] = {
    "TowerSpawnerCost",   "EnemyKillingReward",  "NumberOfLevelsInArea", "AllAttackValues",
    "AllTowerState",      "MergePositionsState", "FirePositionsState",   "TowerMergePositions",
    "TowerFirePositions", "AllCardsState",       "UpgradeCards",         "UpgradeCoins",
    "MaxUpgradeLevel",    "EnemiesHealthList",   "EnemiesTypeList",      "ChestCards",
};

TEST(StoredRecordLimits, ARecordNestedTooDeepIsDamageNamedInTheLog) {
    const std::string deep = testing::NestedArrays(testing::kStackBreakingDepth);
    for (const char* key : kRecordKeys) {
        GameFixture game;
        game.SetLevel(30);
        game.storage.keyed.Set(key, deep);
        game.storage.prefs.SetInt("AC_Chest", 1);  // the chest's cards are read only for a chest held
        ASSERT_TRUE(game.Boot()) << key << ": " << game.bootError;
        game.Advance(2);
        EXPECT_TRUE(game.log.Contains("nests deeper than 256 levels")) << key;
        // The key and the reason must stand in the same line. The check before this one passes on
        // the reason alone, and the key by itself could turn up in an unrelated line.
        bool named = false;
        for (const auto& line : game.log.Lines())
            named |= line.text.find(key) != std::string::npos &&
                     line.text.find("nests deeper") != std::string::npos;
        EXPECT_TRUE(named) << key;
        // The stored level survives: damage to one record must not send the player back to the
        // start.
        EXPECT_EQ(game.Game().currentLevelNumber, 30) << key;
    }
}

// One damaged value for one key. The fragment may be the key, a field inside the record such as
// gainedCards, or the reason, depending on what the log is expected to name.
struct DamagedRecord {
    const char* key;
    std::string value;
    const char* logged;  // a fragment of the line that names the damage
};

TEST(StoredRecordLimits, NumbersNoFieldHoldsAreDamageAndTheGamePlaysOn) {
    // Dumped by the same JSON library as the stored text, so the two can be compared as strings
    // further down.
    const std::string builtInCosts = nlohmann::json(GameplayBaseTables::BuiltInTowerSpawnerCost()).dump();
    // Some values are too large for an int, such as 1e30 or 4294967296, which is 2^32 and would
    // become 0 if cut to 32 bits. Others fit but make no sense where they stand, such as a price
    // of -2147483648 or an upgrade level of 2147483647. In the second row each count fits alone,
    // but the two add up to 4294967294, past the int maximum.
    const DamagedRecord cases[] = {
        {"NumberOfLevelsInArea", "[0, 1e30, 50]", "NumberOfLevelsInArea"},
        {"NumberOfLevelsInArea", "[0, 2147483647, 2147483647]", "add up past"},
        {"TowerSpawnerCost", "[[], [0, 1e30, 5]]", "TowerSpawnerCost"},
        {"TowerSpawnerCost", "[[], [0, -2147483648, 5]]", "TowerSpawnerCost"},
        {"EnemyKillingReward", "[[], [0, 4294967296]]", "EnemyKillingReward"},
        {"AllCardsState", R"({"0": {"gainedCards": 1e30, "upgradeLevel": 2}})", "gainedCards"},
        {"AllCardsState", R"({"0": {"gainedCards": 3, "upgradeLevel": 2147483647}})", "upgradeLevel"},
        {"UpgradeCoins", R"({"0": [0, 100, -5]})", "UpgradeCoins"},
        {"MaxUpgradeLevel", R"({"0": 1e300})", "MaxUpgradeLevel"},
        {"TowerMergePositions", R"({"0": {"Race": 0, "MergeLevel": 2147483647}})", "MergeLevel"},
        {"TowerMergePositions", R"({"0": {"Race": 1e30, "MergeLevel": 1}})", "Race"},
        {"AllAttackValues", R"({"impactDamage": {"0": [0, 1e300]}})", "AllAttackValues"},
    };
    for (const auto& c : cases) {
        GameFixture game;
        game.SetLevel(30);
        game.storage.keyed.Set(c.key, c.value);
        ASSERT_TRUE(game.Boot()) << c.key << ": " << game.bootError;
        game.Advance(3);
        EXPECT_TRUE(game.log.Contains(c.logged)) << c.key << " " << c.value;
        EXPECT_EQ(game.Game().currentLevelNumber, 30) << c.key;
        // For this record the test also looks at the store: the damaged text has been replaced by
        // the built-in table, so the next start would read a good record.
        if (std::string(c.key) == "TowerSpawnerCost") {
            EXPECT_EQ(*game.storage.keyed.Get(c.key), builtInCosts) << "the built-in table took its place";
            EXPECT_EQ(game.Game().towerSpawnerCost, 12) << "area 1, round 8";
        }
    }
}

// The counterpart to the damage tests: a limit set too tight would fail here. Entry [1][8] is the
// price the game reads at level 30, so the changed number shows up directly as the tower's cost.
TEST(StoredRecordLimits, LegitimateTablesAreTakenAsStored) {
    GameFixture game;
    game.SetLevel(30);
    auto costs = GameplayBaseTables::BuiltInTowerSpawnerCost();
    costs[1][8] = 2000000000;  // large, but a price all the same
    game.storage.keyed.Set("TowerSpawnerCost", nlohmann::json(costs).dump());
    game.storage.prefs.SetInt("Eng", 2147483647);
    ASSERT_TRUE(game.Boot());
    game.Advance(3);
    EXPECT_EQ(game.Game().towerSpawnerCost, 2000000000);
    EXPECT_FALSE(game.log.Contains("TowerSpawnerCost:"));
}

// Levels run from 1 to 525. A stored 0 or below plays as 1 and 526 or above plays as 525, while 77
// and 525 pass unchanged.
TEST(StoredRecordLimits, TheCurrentLevelIsClampedToTheGamesLevels) {
    struct Case {
        std::int32_t stored;
        int played;
    };
    const Case cases[] = {{0, 1},           {-5, 1},    {INT32_MIN, 1}, {526, 525},
                          {INT32_MAX, 525}, {525, 525}, {77, 77}};
    for (const auto& c : cases) {
        GameFixture game;
        game.SetLevel(c.stored);
        ASSERT_TRUE(game.Boot()) << c.stored << ": " << game.bootError;
        game.Advance(1);
        EXPECT_EQ(game.Game().currentLevelNumber, c.played) << c.stored;
        EXPECT_GE(game.Game().CurrentLevelNumberInArea, 1) << c.stored;
        // The line is expected exactly when the level had to be moved, so a valid 525 or 77 must
        // leave no complaint.
        EXPECT_EQ(game.log.Contains("is no level of the game"), c.stored != c.played) << c.stored;
    }
}

TEST(StoredRecordLimits, PreferencesOutsideTheirRangeReadAsTheirDefault) {
    struct Case {
        const char* key;
        float stored;
    };
    const Case cases[] = {
        {"SPDMul", std::numeric_limits<float>::infinity()},
        {"SPDMul", 0.0f},
        {"UIDmgMult", 0.0f},
        {"CommonIDmg", 1e30f},
    };
    // This loop checks that each bad value is named in the log; the values read in its place are
    // checked after it.
    for (const auto& c : cases) {
        GameFixture game;
        game.SetLevel(30);
        game.storage.prefs.SetFloat(c.key, c.stored);
        ASSERT_TRUE(game.Boot()) << c.key;
        game.Advance(2);
        EXPECT_TRUE(game.log.Contains(std::string("The stored preference ") + c.key + " holds")) << c.key;
    }
    GameFixture game;
    game.storage.prefs.SetFloat("SPDMul", std::numeric_limits<float>::infinity());
    game.storage.prefs.SetInt("BCC", INT32_MIN);
    // NaN compares false with every number, so a check that only asks whether a value is below the
    // minimum or above the maximum would let it through.
    game.storage.prefs.SetFloat("AIHRF", std::nanf(""));
    ASSERT_TRUE(game.Boot());
    EXPECT_EQ(game.Prefs().SpeedMultiplier(), 1.0f);
    EXPECT_EQ(game.Prefs().AIHeathReduceFactor(), 1.0f);
    EXPECT_EQ(game.Prefs().BasicChestCost(), PlayerPrefsManager::DEFAULT_BASIC_CHEST_COST);
}

}  // namespace
}  // namespace bv
