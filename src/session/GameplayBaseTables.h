#pragma once

#include <vector>

namespace bv {

class KeyedStore;
class Log;

// The economy and the shape of the level sequence: energy price of a tower and energy per kill by
// [area][round], and levels per area. Index 0 of every table is a placeholder, so areas and rounds
// index directly from 1.
class GameplayBaseTables {
  public:
    using AreaRoundTable = std::vector<std::vector<int>>;

    static AreaRoundTable BuiltInTowerSpawnerCost();
    static AreaRoundTable BuiltInEnemyKillingReward();
    // The development build has short areas so every area is reached quickly.
    static std::vector<int> BuiltInNumberOfLevelsInArea(bool devMarket);

    // Takes the stored tables, except that a missing or empty one, or every one on the first start
    // of a new version, is replaced by the built-in table (which sets firstInit so it gets saved).
    void Load(KeyedStore& store, bool firstRun, bool devMarket, Log& log);
    // Writes every loaded table under its key; a store error is logged and not retried.
    void Save(KeyedStore& store, Log& log) const;

    // Area of a total level number (level 0 or below is area 0).
    int CalculateAreaNumber(int level) const;

    struct LevelInArea {
        int levelInArea;
        int sumOfPreviousAreaLevels;
    };
    // Level 100 is level 50 of area 2 (50 levels before it); level 101 is level 1 of area 3.
    LevelInArea LevelInAreaOf(int level) const;

    // Total level number of the last level of the area (area 0 gives 0).
    int GetLevelCount(int areaNumber) const;

    // Four levels make a round: levels 1-4 of an area are round 1.
    static int CalculateRoundNumber(int levelInArea) { return (levelInArea + 3) / 4; }

    AreaRoundTable towerSpawnerCostList;
    AreaRoundTable enemyKillingRewardList;
    std::vector<int> numberOfLevelsInArea;
    bool firstInit = false;
};

}  // namespace bv
