/*
 * Loads, saves and answers questions about three tables: tower prices, kill rewards and level
 * counts. Load reads each table from the store on its own and falls back to the built-in one, so a
 * damaged price table does not cost the player the other two. The area and level lookups walk only
 * the level counts, so until Load has filled them every lookup behaves as if there were no areas.
 * Save writes the tables back under the keys Load reads.
 */
#include "session/GameplayBaseTables.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/JsonInput.h"
#include "platform/Log.h"
#include "platform/Stores.h"

namespace bv {

namespace {

// Load and Save share these keys. Changing one makes a table already stored under the old key look
// missing, so the built-in table replaces it.
constexpr const char* kCostKey = "TowerSpawnerCost";
constexpr const char* kRewardKey = "EnemyKillingReward";
constexpr const char* kLevelsKey = "NumberOfLevelsInArea";

// A price or a reward is never below nothing; the level loop multiplies them in 64 bits, so any
// 32-bit one is safe.
GameplayBaseTables::AreaRoundTable ReadAreaRoundTable(const nlohmann::json& doc) {
    // Iterating a JSON object would visit its values, so without this check an object holding
    // lists would pass as a table.
    if (!doc.is_array()) throw NumberOutOfRange("expected a list of areas");
    GameplayBaseTables::AreaRoundTable table;
    // Rows may differ in length, and an empty row is kept, because the row's position is its area
    // number.
    for (const auto& area : doc) table.push_back(WholeList<int>(area, 0, std::numeric_limits<int>::max()));
    return table;
}

// Every level number the game adds up from these must fit 32 bits, whatever the counts.
std::vector<int> ReadLevelCounts(const nlohmann::json& doc) {
    std::vector<int> counts = WholeList<int>(doc, 0, std::numeric_limits<int>::max());
    // The sum is kept in 64 bits because it may pass the int range before it is checked: counts of
    // 2147483647 and 1 give 2147483648, which is refused.
    std::int64_t total = 0;
    for (int n : counts) total += n;
    if (total > std::numeric_limits<int>::max()) throw NumberOutOfRange("the levels add up past 2147483647");
    return counts;
}

// A stored table that cannot be read is as good as missing: the built-in one takes its place.
template <typename Table, typename Read>
std::optional<Table> LoadTable(const KeyedStore& store, const char* key, Log& log, Read read) {
    if (!store.HasKey(key)) return std::nullopt;
    std::optional<std::string> text = store.Get(key);
    if (!text) return std::nullopt;
    try {
        // Both parsing and reading sit inside the try, so bad JSON and a number out of range end
        // the same way: logged under the key and treated as no table.
        return read(ParseJsonInputOrThrow(*text));
    } catch (const std::exception& e) {
        log.Error(std::string("LoadGamePlayBaseValues Exception: ") + key + ": " + e.what());
        return std::nullopt;
    }
}

// An empty stored list counts as missing. firstInit is only ever raised here, never lowered, so
// one rebuilt table among the three is enough to leave it set.
template <typename Table>
void TakeOrRebuild(Table& field, std::optional<Table> stored, bool firstRun, Table builtIn, bool& firstInit) {
    if (!stored || stored->empty() || firstRun) {
        field = std::move(builtIn);
        firstInit = true;
    } else {
        field = std::move(*stored);
    }
}

}  // namespace

// Each row has one entry per round plus the placeholder, so its length follows the area's level
// count. Area 1 has 50 levels, which makes (50 + 3) / 4 = 13 rounds and 14 entries; its last round
// costs 24.
GameplayBaseTables::AreaRoundTable GameplayBaseTables::BuiltInTowerSpawnerCost() {
    return {
        {},
        {0, 4, 5, 6, 6, 8, 9, 10, 12, 14, 16, 18, 21, 24},
        {0, 6, 8, 9, 10, 12, 14, 16, 19, 22, 26, 30, 35, 41},
        {0, 4, 5, 6, 7, 8, 10, 12, 14, 16, 19, 22, 26, 30, 36, 42, 49, 57, 67, 78},
        {0, 7, 8, 9, 11, 13, 16, 19, 22, 26, 31, 37, 43, 51, 60, 71, 84, 100, 118, 139},
        {0,  8,  9,  11,  14,  16,  19,  23,  28,  33,  39,  47,  56,
         67, 79, 95, 113, 134, 160, 190, 227, 270, 321, 382, 455, 541},
        {0, 91, 105, 121, 139, 160, 185, 212, 244, 281, 323, 372, 428, 492},
        {0, 103, 119, 136, 157, 181, 208, 239, 275, 316, 364, 418, 481, 553},
        {0, 103, 119, 136, 157, 181, 208, 239, 275, 316, 364, 418, 481, 553, 636, 732, 842, 968, 1110, 1280},
    };
}

// Row lengths match the price table area by area, so a round that has a price also has a reward.
// Change both together.
GameplayBaseTables::AreaRoundTable GameplayBaseTables::BuiltInEnemyKillingReward() {
    return {
        {},
        {0, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5},
        {0, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6},
        {0, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 7, 8, 9, 10, 11, 13},
        {0, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 7, 8, 9, 10, 11, 13, 15},
        {0, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 6, 6, 7, 8, 10, 11, 13, 15, 17, 20, 23, 26, 31, 36, 41},
        {0, 8, 18, 19, 20, 22, 23, 25, 27, 30, 32, 35, 39, 42},
        {0, 9, 20, 21, 23, 24, 26, 28, 31, 33, 36, 40, 44, 48},
        {0, 9, 20, 21, 23, 24, 26, 28, 31, 33, 36, 40, 44, 48, 52, 58, 64, 70, 78, 86},
    };
}

// The development counts give 32 levels to area 1 and 12 to each of areas 2 to 8. Both variants
// end up with 21 entries, index 0 included.
std::vector<int> GameplayBaseTables::BuiltInNumberOfLevelsInArea(bool devMarket) {
    std::vector<int> levels;
    if (devMarket) {
        levels = {0, 32};
        levels.insert(levels.end(), 7, 12);
    } else {
        levels = {0, 50, 50, 75, 75, 100, 50, 50, 75};
    }
    // Areas 9 to 20 have counts but no cost or reward rows: the game ends at area 8.
    levels.insert(levels.end(), 12, 100);
    return levels;
}

void GameplayBaseTables::Load(KeyedStore& store, bool firstRun, bool devMarket, Log& log) {
    auto cost = LoadTable<AreaRoundTable>(store, kCostKey, log, ReadAreaRoundTable);
    auto reward = LoadTable<AreaRoundTable>(store, kRewardKey, log, ReadAreaRoundTable);
    auto levels = LoadTable<std::vector<int>>(store, kLevelsKey, log, ReadLevelCounts);
    TakeOrRebuild(towerSpawnerCostList, std::move(cost), firstRun, BuiltInTowerSpawnerCost(), firstInit);
    TakeOrRebuild(enemyKillingRewardList, std::move(reward), firstRun, BuiltInEnemyKillingReward(),
                  firstInit);
    TakeOrRebuild(numberOfLevelsInArea, std::move(levels), firstRun, BuiltInNumberOfLevelsInArea(devMarket),
                  firstInit);
}

void GameplayBaseTables::Save(KeyedStore& store, Log& log) const {
    // One failure ends the save; the next start finds the missing table and rebuilds it.
    try {
        if (!towerSpawnerCostList.empty()) store.Set(kCostKey, nlohmann::json(towerSpawnerCostList).dump());
        if (!enemyKillingRewardList.empty())
            store.Set(kRewardKey, nlohmann::json(enemyKillingRewardList).dump());
        if (!numberOfLevelsInArea.empty()) store.Set(kLevelsKey, nlohmann::json(numberOfLevelsInArea).dump());
    } catch (const std::exception& e) {
        log.Error(std::string("SaveGamePlayBaseValues Exception: ") + e.what());
    }
}

// Subtracts whole areas until nothing is left. With 50 levels in area 1, level 50 leaves 0 and
// stops at area 1, while level 51 leaves 1 and moves on to area 2. A level past the last area
// gives the last index.
int GameplayBaseTables::CalculateAreaNumber(int level) const {
    int n = level;
    std::size_t i = 0;
    while (n > 0 && i + 1 < numberOfLevelsInArea.size()) {
        ++i;
        n -= numberOfLevelsInArea[i];
    }
    return static_cast<int>(i);
}

GameplayBaseTables::LevelInArea GameplayBaseTables::LevelInAreaOf(int level) const {
    LevelInArea result{level, 0};
    for (std::size_t i = 1; i < numberOfLevelsInArea.size(); ++i) {
        // Equality stops the walk, so an area's last level still belongs to it. A level past the
        // whole table never stops here and keeps the remainder as its levelInArea.
        if (numberOfLevelsInArea[i] >= result.levelInArea) break;
        result.sumOfPreviousAreaLevels += numberOfLevelsInArea[i];
        result.levelInArea -= numberOfLevelsInArea[i];
    }
    return result;
}

// A negative area gives 0, and one past the table gives the total of all areas.
int GameplayBaseTables::GetLevelCount(int areaNumber) const {
    int sum = 0;
    for (std::size_t i = 0; i < numberOfLevelsInArea.size() && static_cast<int>(i) <= areaNumber; ++i)
        sum += numberOfLevelsInArea[i];
    return sum;
}

}  // namespace bv
