/*
 * Checks the tables that hold tower cost, kill reward and level count for each area: how Load
 * chooses between stored and built-in values, how Save writes them, and how a level number becomes
 * an area, a level in that area and a round. Areas and rounds count from 1 and serve directly as
 * subscripts, so entry 0 of each table and row is a filler. Load writes nothing; it sets firstInit
 * when built-in values were taken, and a later Save puts them in the store.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/MemoryStores.h"
#include "session/GameplayBaseTables.h"

namespace bv {
namespace {

using Table = GameplayBaseTables::AreaRoundTable;

// The key must be in the store, as the optional is read without a check. Text that is not a table
// throws and fails the test.
Table StoredAsTable(const KeyedStore& store, const char* key) {
    return nlohmann::json::parse(*store.Get(key)).get<Table>();
}

class GameplayBaseTablesTest : public ::testing::Test {
  protected:
    // Writes all three keys; a test that needs one of them damaged overwrites it afterwards.
    void PutStored(const Table& cost, const Table& reward, const std::vector<int>& levels) {
        store.Set("TowerSpawnerCost", nlohmann::json(cost).dump());
        store.Set("EnemyKillingReward", nlohmann::json(reward).dump());
        store.Set("NumberOfLevelsInArea", nlohmann::json(levels).dump());
    }
    // Loads with both the first-run and the development flag off. Stored tables still win over
    // built-in ones here, so whatever a test puts in the store beforehand decides the result.
    GameplayBaseTables Shipped() {
        GameplayBaseTables t;
        t.Load(store, false, false, log);
        return t;
    }

    MemoryKeyedStore store;
    Log log;
    // These values differ from the built-in ones, so a comparison shows which source was used.
    // Eight levels make the two rounds that each row holds after its filler.
    const Table storedCost{{}, {0, 99, 99}};
    const Table storedReward{{}, {0, 7, 7}};
    const std::vector<int> storedLevels{0, 8, 8};
};

TEST_F(GameplayBaseTablesTest, EmptyStoreGetsBuiltInTablesAndMarksThemForSaving) {
    GameplayBaseTables t = Shipped();
    // Set by the empty store alone, as the first-run flag passed to Load is false.
    EXPECT_TRUE(t.firstInit);
    EXPECT_EQ(t.towerSpawnerCostList, GameplayBaseTables::BuiltInTowerSpawnerCost());
    EXPECT_EQ(t.enemyKillingRewardList, GameplayBaseTables::BuiltInEnemyKillingReward());
    EXPECT_EQ(t.numberOfLevelsInArea, GameplayBaseTables::BuiltInNumberOfLevelsInArea(false));
    EXPECT_FALSE(store.HasKey("TowerSpawnerCost")) << "loading alone never writes";
}

TEST_F(GameplayBaseTablesTest, StoredTablesAreKeptOutsideAFirstRun) {
    PutStored(storedCost, storedReward, storedLevels);
    GameplayBaseTables t = Shipped();
    EXPECT_FALSE(t.firstInit);
    EXPECT_EQ(t.towerSpawnerCostList, storedCost);
    EXPECT_EQ(t.enemyKillingRewardList, storedReward);
    EXPECT_EQ(t.numberOfLevelsInArea, storedLevels);
}

// The stored tables are readable, yet a first run discards them. The check reads the store after
// Save, not the loaded object, to show that the old text was overwritten.
TEST_F(GameplayBaseTablesTest, FirstRunReplacesDifferingStoredTablesAndSavesTheBuiltInOnes) {
    PutStored(storedCost, storedReward, storedLevels);
    GameplayBaseTables t;
    t.Load(store, /*firstRun=*/true, false, log);
    ASSERT_TRUE(t.firstInit);
    t.Save(store, log);
    EXPECT_EQ(StoredAsTable(store, "TowerSpawnerCost"), GameplayBaseTables::BuiltInTowerSpawnerCost());
    EXPECT_EQ(StoredAsTable(store, "EnemyKillingReward"), GameplayBaseTables::BuiltInEnemyKillingReward());
    EXPECT_EQ(nlohmann::json::parse(*store.Get("NumberOfLevelsInArea")).get<std::vector<int>>(),
              GameplayBaseTables::BuiltInNumberOfLevelsInArea(false));
}

// Two kinds of bad value: "[]" parses but holds nothing, while "{not json" fails to parse and is
// logged. Each table falls back by itself, so the intact cost table survives, yet one replacement
// is enough to set firstInit.
TEST_F(GameplayBaseTablesTest, OnlyTheEmptyOrUnreadableTableIsReplaced) {
    PutStored(storedCost, storedReward, storedLevels);
    store.Set("EnemyKillingReward", "[]");
    store.Set("NumberOfLevelsInArea", "{not json");
    GameplayBaseTables t = Shipped();
    EXPECT_TRUE(t.firstInit);
    EXPECT_EQ(t.towerSpawnerCostList, storedCost);
    EXPECT_EQ(t.enemyKillingRewardList, GameplayBaseTables::BuiltInEnemyKillingReward());
    EXPECT_EQ(t.numberOfLevelsInArea, GameplayBaseTables::BuiltInNumberOfLevelsInArea(false));
    EXPECT_TRUE(log.Contains("LoadGamePlayBaseValues Exception: "));
}

TEST_F(GameplayBaseTablesTest, StoredValueOfTheWrongShapeIsTreatedAsMissing) {
    PutStored(storedCost, storedReward, storedLevels);
    // Valid JSON, but with numbers where rows are expected, so the conversion fails rather than
    // the parsing. That must not stop the level counts from being read.
    store.Set("TowerSpawnerCost", "[1, 2, 3]");
    GameplayBaseTables t = Shipped();
    EXPECT_EQ(t.towerSpawnerCostList, GameplayBaseTables::BuiltInTowerSpawnerCost());
    EXPECT_EQ(t.numberOfLevelsInArea, storedLevels);
}

TEST_F(GameplayBaseTablesTest, DevelopmentBuildHasShortAreas) {
    GameplayBaseTables t;
    t.Load(store, false, /*devMarket=*/true, log);
    // The filler, one area of 32 levels and seven of 12, followed by twelve areas of 100. Area 8
    // therefore ends at 32 + 7 * 12 = 116.
    std::vector<int> expected{0, 32, 12, 12, 12, 12, 12, 12, 12};
    expected.insert(expected.end(), 12, 100);
    EXPECT_EQ(t.numberOfLevelsInArea, expected);
    EXPECT_EQ(t.GetLevelCount(8), 116);
}

// The level list covers 20 areas, but cost and reward stop at area 8, and so does the loop. An
// area of 50 levels has 13 rounds, so its rows hold 14 entries with the filler. A shorter row
// would put the area's last round out of range.
TEST(GameplayBaseTablesShape, EveryAreaHasOneCostAndRewardPerRound) {
    Table cost = GameplayBaseTables::BuiltInTowerSpawnerCost();
    Table reward = GameplayBaseTables::BuiltInEnemyKillingReward();
    std::vector<int> levels = GameplayBaseTables::BuiltInNumberOfLevelsInArea(false);
    ASSERT_EQ(cost.size(), 9u);
    ASSERT_EQ(reward.size(), 9u);
    ASSERT_EQ(levels.size(), 21u);
    EXPECT_TRUE(cost[0].empty());
    EXPECT_TRUE(reward[0].empty());
    for (int area = 1; area <= 8; ++area) {
        std::size_t rounds = static_cast<std::size_t>(GameplayBaseTables::CalculateRoundNumber(levels[area]));
        EXPECT_EQ(cost[area].size(), rounds + 1) << "area " << area;
        EXPECT_EQ(reward[area].size(), rounds + 1) << "area " << area;
        EXPECT_EQ(cost[area][0], 0);
        EXPECT_EQ(reward[area][0], 0);
    }
}

// Reports each key as missing, so Load takes the built-in tables and marks them for saving. Set
// counts the attempt before it throws.
class FailingKeyedStore final : public KeyedStore {
  public:
    bool HasKey(std::string_view) const override { return false; }
    std::optional<std::string> Get(std::string_view) const override { return std::nullopt; }
    void Set(std::string_view, std::string) override {
        ++attempts;
        throw std::runtime_error("disk I/O error");
    }
    void Remove(std::string_view) override {}
    int attempts = 0;
};

// There are three tables to write, but the first error ends the save, and the exception does not
// reach the caller. The single log line also shows that missing keys are not logged by Load.
TEST(GameplayBaseTablesSave, StoreErrorIsLoggedAndNotRetried) {
    FailingKeyedStore store;
    Log log;
    GameplayBaseTables t;
    t.Load(store, false, false, log);
    t.Save(store, log);
    EXPECT_EQ(store.attempts, 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "SaveGamePlayBaseValues Exception: disk I/O error");
}

// The areas end at levels 50, 100, 175, 250, 350, 400, 450 and 525, and a level belongs to the
// first area whose end reaches it: 175 is still area 3 and 176 opens area 4. Level 0 gives area 0,
// the filler.
TEST_F(GameplayBaseTablesTest, AreaNumbersFollowTheLevelCounts) {
    GameplayBaseTables t = Shipped();
    struct Case {
        int level, area;
    };
    for (Case c : {Case{1, 1},
                   {50, 1},
                   {51, 2},
                   {100, 2},
                   {101, 3},
                   {175, 3},
                   {176, 4},
                   {250, 4},
                   {251, 5},
                   {350, 5},
                   {351, 6},
                   {400, 6},
                   {401, 7},
                   {450, 7},
                   {451, 8},
                   {525, 8},
                   {0, 0}})
        EXPECT_EQ(t.CalculateAreaNumber(c.level), c.area) << "level " << c.level;
}

// The level in the area is the level minus all levels of earlier areas: 349 - 250 = 99. The last
// level of an area keeps its full number, so 50 gives 50 in area 1, not 0 in area 2.
TEST_F(GameplayBaseTablesTest, LevelInAreaAndPreviousLevels) {
    GameplayBaseTables t = Shipped();
    struct Case {
        int level, inArea, before;
    };
    for (Case c : {Case{1, 1, 0},
                   {50, 50, 0},
                   {51, 1, 50},
                   {100, 50, 50},
                   {101, 1, 100},
                   {349, 99, 250},
                   {350, 100, 250},
                   {525, 75, 450}}) {
        auto r = t.LevelInAreaOf(c.level);
        EXPECT_EQ(r.levelInArea, c.inArea) << "level " << c.level;
        EXPECT_EQ(r.sumOfPreviousAreaLevels, c.before) << "level " << c.level;
    }
}

TEST_F(GameplayBaseTablesTest, CostAndRewardOfALevelComeFromItsAreaAndRound) {
    GameplayBaseTables t = Shipped();
    // Follows the full path from level to table entry. Level 349 is in area 5 at position 99,
    // which is round 25, and both tables are read at [5][25].
    auto costAndReward = [&t](int level) {
        int area = t.CalculateAreaNumber(level);
        int round = GameplayBaseTables::CalculateRoundNumber(t.LevelInAreaOf(level).levelInArea);
        return std::pair{t.towerSpawnerCostList[area][round], t.enemyKillingRewardList[area][round]};
    };
    EXPECT_EQ(costAndReward(100), std::pair(41, 6));  // the last round of area 2
    EXPECT_EQ(costAndReward(101), std::pair(4, 1));   // the first round of area 3 is cheap again
    EXPECT_EQ(costAndReward(349), std::pair(541, 41));
    EXPECT_EQ(costAndReward(525), std::pair(1280, 86));
    EXPECT_EQ(costAndReward(1), std::pair(4, 1));
}

// The division rounds up: levels 1 to 4 are round 1 and 5 starts round 2. An area of 50 levels
// ends in a short round 13 with just levels 49 and 50.
TEST(GameplayBaseTablesRound, FourLevelsMakeARound) {
    EXPECT_EQ(GameplayBaseTables::CalculateRoundNumber(1), 1);
    EXPECT_EQ(GameplayBaseTables::CalculateRoundNumber(4), 1);
    EXPECT_EQ(GameplayBaseTables::CalculateRoundNumber(5), 2);
    EXPECT_EQ(GameplayBaseTables::CalculateRoundNumber(50), 13);
    EXPECT_EQ(GameplayBaseTables::CalculateRoundNumber(99), 25);
}

// The result is a running total, not the area's own size: area 2 has 50 levels but gives 100.
TEST_F(GameplayBaseTablesTest, LevelCountIsTheLastLevelOfTheArea) {
    GameplayBaseTables t = Shipped();
    EXPECT_EQ(t.GetLevelCount(0), 0);
    EXPECT_EQ(t.GetLevelCount(1), 50);
    EXPECT_EQ(t.GetLevelCount(2), 100);
    EXPECT_EQ(t.GetLevelCount(8), 525);
}

}  // namespace
}  // namespace bv
