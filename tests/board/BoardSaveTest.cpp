/*
 * Checks that the merge and fire halves of the board survive a restart through two JSON entries in
 * the keyed store. Some cases place towers, save and restart on the same stores; others write the
 * entries by hand before Start, since the board is loaded while the game starts. The last case
 * stands apart and checks how merged towers are counted.
 */
#include <cstdint>

#include <nlohmann/json.hpp>

#include "app/StateReport.h"
#include "board/BoardFixture.h"

namespace bv::testing {
namespace {

class BoardSaveTest : public BoardTest {
  protected:
    // Closes the game and starts it again on the same stores.
    void Restart() {
        // Destroying the old app first means nothing in memory carries over; towers and nodes
        // taken from it must not be used afterwards.
        app.reset();
        ASSERT_TRUE(Boot()) << bootError;
        QuietRoad();
    }
    // Dereferences the stored value, so the key must exist. Comparing parsed JSON ignores spacing
    // and key order.
    nlohmann::json Side(const char* key) { return nlohmann::json::parse(*storage.keyed.Get(key)); }
};

TEST_F(BoardSaveTest, SavedBoardComesBackAfterARestart) {
    Start();
    Towers().ChangeActiveTower(TowerRace::Splash, TowerType::Tower2);
    Put(MergePos(0), 3);
    Put(MergePos(14), 1, TowerRace::Splash);
    Put(FirePos(4), 12, TowerRace::Splash);
    Put(FirePos(11), 2);
    Towers().SaveTowersPosition();
    Towers().SaveTowersState();
    EXPECT_EQ(Side("TowerMergePositions"), nlohmann::json::parse(R"({"0":{"Race":0,"MergeLevel":3},
        "14":{"Race":3,"MergeLevel":1}})"));
    EXPECT_EQ(Side("TowerFirePositions"), nlohmann::json::parse(R"({"4":{"Race":3,"MergeLevel":12},
        "11":{"Race":0,"MergeLevel":2}})"));
    EXPECT_EQ(Towers().lastTowerFirePositionsDic.at(4), (TowerPositionState{3, 12}));
    // Taken before Restart, which destroys the app it reads.
    auto before = BuildStateReport(*app);

    Restart();
    auto after = BuildStateReport(*app);
    EXPECT_EQ(after["merge"], before["merge"]);
    EXPECT_EQ(after["fire"], before["fire"]);
    EXPECT_TRUE(FireTower(4)->doFire);
    EXPECT_FALSE(MergeTower(0)->doFire);
    EXPECT_FLOAT_EQ(FireTower(4)->GetNode().LocalScale().x, UITower::TowerFireScaleConst);
    EXPECT_DOUBLE_EQ(FireTower(4)->itower->ImpactDamage(), Towers().ImpactDamageAt(TowerRace::Splash, 12));
}

TEST_F(BoardSaveTest, TowersMadeSinceTheLastSaveAreLost) {
    Start();
    Put(MergePos(0), 1);
    Towers().SaveTowersPosition();
    Put(MergePos(1), 1);
    Restart();
    EXPECT_NE(MergeTower(0), nullptr);
    EXPECT_EQ(MergeTower(1), nullptr);
}

TEST_F(BoardSaveTest, SavedRaceThatIsNoLongerActiveBecomesAnActiveOneAtTheSameLevel) {
    // Race 20 is replaced while level 6 is kept, so a player loses the kind of tower but not its
    // progress.
    storage.keyed.Set("TowerMergePositions", R"({"2":{"Race":20,"MergeLevel":6}})");
    Start();
    ASSERT_NE(MergeTower(2), nullptr);
    EXPECT_EQ(MergeTower(2)->towerRace, TowerRace::SingleTarget) << "the only active race";
    EXPECT_EQ(MergeTower(2)->mergeLevel, 6);
}

TEST_F(BoardSaveTest, DamagedEntriesLeaveTheirPositionEmptyAndTheRestLoads) {
    // Position 0 fails on its race, 1 on level 0, 15 lies past the last index 14, x is no number
    // and 3 has text for its race. Only position 2 is usable.
    storage.keyed.Set("TowerMergePositions", R"({"0":{"Race":7,"MergeLevel":2}, "1":{"Race":1,"MergeLevel":0},
        "2":{"Race":0,"MergeLevel":4}, "15":{"Race":0,"MergeLevel":1}, "x":{"Race":0,"MergeLevel":1},
        "3":{"Race":"Poison"}})");
    storage.keyed.Set("TowerFirePositions", "[1,2]");
    Start();
    EXPECT_EQ(MergeTower(0), nullptr);
    EXPECT_EQ(MergeTower(1), nullptr);
    EXPECT_EQ(MergeTower(3), nullptr);
    ASSERT_NE(MergeTower(2), nullptr);
    EXPECT_EQ(MergeTower(2)->mergeLevel, 4);
    for (Node* p : Canvas().fireArea) EXPECT_EQ(GameCanvasUIManager::TowerIn(p), nullptr);
    EXPECT_TRUE(log.Contains("TowerMergePositions position 0 holds race 7"));
    EXPECT_TRUE(log.Contains("TowerMergePositions position 1 holds race 1 at merge level 0"));
    EXPECT_TRUE(log.Contains("has a tower for position 15"));
    EXPECT_TRUE(log.Contains("LoadTowersPosition Exception: TowerMergePositions entry x"));
    EXPECT_TRUE(log.Contains("LoadTowersPosition Exception: TowerFirePositions"));
}

TEST_F(BoardSaveTest, MergedHeroesCountEachTowerAsTheTowersMergedIntoIt) {
    Start();
    EXPECT_EQ(Towers().NumberOfMergedHeros(), 0);
    Put(MergePos(0), 1);
    Put(MergePos(5), 3);
    Put(FirePos(2), 4);
    // A tower of level n counts as 2^(n-1): levels 1, 3 and 4 give 1 + 4 + 8 = 13.
    EXPECT_EQ(Towers().NumberOfMergedHeros(), 13);
    // Level 40 alone would count 2^39, far beyond 32 bits.
    Put(MergePos(6), 40);
    EXPECT_EQ(Towers().NumberOfMergedHeros(), INT32_MAX) << "saturates instead of overflowing";
}

}  // namespace
}  // namespace bv::testing
