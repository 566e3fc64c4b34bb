/*
 * Builds the cost lists and level caps for card upgrades, keyed by card type. Costs are written
 * from level 2 on, and one helper pads them so that the level to be reached is the index.
 */
#include "cards/CardTables.h"

namespace bv {

namespace {

std::vector<int> FromLevelTwo(std::vector<int> costs) {
    // Two zeros push the first cost to index 2: {2, 3, 3} becomes {0, 0, 2, 3, 3}.
    costs.insert(costs.begin(), {0, 0});
    return costs;
}

std::vector<int> Steps(int first, int last, int step) {
    std::vector<int> v;
    // The last value is included: 200 to 2000 by 100 gives 19 costs, for levels 2 to 20. The step
    // must be positive.
    for (int c = first; c <= last; c += step) v.push_back(c);
    return FromLevelTwo(v);
}

}  // namespace

UpgradeTable BuiltInUpgradeRequiredCards() {
    return {
        {CardType::CommonTower,
         FromLevelTwo({3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80})},
        {CardType::RareTower,
         FromLevelTwo({2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60})},
        {CardType::EpicTower,
         FromLevelTwo({2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 25, 30, 35, 40})},
        {CardType::LegendaryTower, FromLevelTwo({2, 2, 3, 3, 4, 4, 5, 5, 6})},
        {CardType::TowerSpawner, FromLevelTwo({2, 2, 2, 3})},
        {CardType::TowerSpot, FromLevelTwo({2, 3, 3, 3, 3, 3})},
    };
}

UpgradeTable BuiltInUpgradeRequiredCoins() {
    return {
        {CardType::CommonTower, Steps(200, 2000, 100)},
        {CardType::RareTower, Steps(300, 5700, 300)},
        {CardType::EpicTower, Steps(500, 9500, 500)},
        {CardType::LegendaryTower, FromLevelTwo({1000, 2500, 4000, 5500, 7000, 8500, 10000, 11500, 13000})},
        {CardType::TowerSpawner, FromLevelTwo({200})},
        {CardType::TowerSpot, FromLevelTwo({200, 300, 400, 500, 600, 700})},
    };
}

MaxLevelTable BuiltInMaxUpgradeLevel() {
    // The four tower rarities and TowerSpot are capped at the last index of their lists, so
    // raising a cap needs longer lists too.
    return {
        {CardType::CommonTower, 20},    {CardType::RareTower, 20},      {CardType::EpicTower, 20},
        {CardType::LegendaryTower, 10}, {CardType::TowerSpawner, 1000}, {CardType::TowerSpot, 7},
    };
}

}  // namespace bv
