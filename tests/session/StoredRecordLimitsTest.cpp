// A save is outside data: a record nested absurdly deep or a number no field can hold is a damaged
// record, which falls back to its default with a line naming it, and the game starts.
#include <gtest/gtest.h>

#include "support/DeepJson.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

using testing::GameFixture;

const char* const kRecordKeys[] = {
    "TowerSpawnerCost",   "EnemyKillingReward",  "NumberOfLevelsInArea", "AllAttackValues",
    "AllTowerState",      "MergePositionsState", "FirePositionsState",   "TowerMergePositions",
    "TowerFirePositions", "AllCardsState",       "UpgradeCards",         "UpgradeCoins",
    "MaxUpgradeLevel",    "EnemiesHealthList",   "EnemiesTypeList",
};

TEST(StoredRecordLimits, ARecordNestedTooDeepIsDamageNamedInTheLog) {
    const std::string deep = testing::NestedArrays(testing::kStackBreakingDepth);
    for (const char* key : kRecordKeys) {
        GameFixture game;
        game.SetLevel(30);
        game.storage.keyed.Set(key, deep);
        ASSERT_TRUE(game.Boot()) << key << ": " << game.bootError;
        game.Advance(2);
        EXPECT_TRUE(game.log.Contains("nests deeper than 256 levels")) << key;
        bool named = false;
        for (const auto& line : game.log.Lines())
            named |= line.text.find(key) != std::string::npos &&
                     line.text.find("nests deeper") != std::string::npos;
        EXPECT_TRUE(named) << key;
        EXPECT_EQ(game.Game().currentLevelNumber, 30) << key;
    }
}

}  // namespace
}  // namespace bv
