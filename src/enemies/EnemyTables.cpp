/*
 * Builds the default health and type tables at compile time, so the getters only hand out
 * references to constants that last for the whole program. The types are parsed from a digit
 * string, and a second copy with some levels overwritten serves the Dev market. A wrong number of
 * digits, a digit out of range or a short health list breaks the build instead of reaching a
 * player.
 */
#include "enemies/EnemyTables.h"

#include <string_view>

namespace bv {
namespace {

// One digit per level from level 0, ten levels to a group and fifty to a line, as the level
// designers keep it; spaces only help the eye.
constexpr std::string_view kTypeDigits =
    "0444444444 4444444444 4444444444 4444004044 4040400440"  // 0
    "4444404044 1140214043 4422441243 3044144102 4032440143"  // 50
    "4444444444 1040214133 4422441243 3044144102 4032440143"  // 100
    "4242344443 4031431444 3042044444 4444041402 1413344224"  // 150
    "4124330441 4410240324 4014342423 4444340314 4314430423"  // 200
    "4444444444 4444444010 4022441243 3044144102 4032440143"  // 250
    "4242344443 4031443144 3042314133 4422442143 3043144111"  // 300
    "4445405045 1243254550 4505404545 5045454055 4550455540"  // 350
    "4445445445 1140254150 4505404545 5045454055 4550455540"  // 400
    "4445445445 4140254150 4505404545 5045454055 4550455540"  // 450
    "3545504535 4025455045 254024";                           // 500

// Levels where the Dev build puts the Shield enemy instead.
constexpr std::array<int, 16> kDevShieldLevels = {113, 114, 118, 122, 124, 125, 128, 130,
                                                  132, 133, 134, 138, 140, 162, 165, 171};

constexpr std::size_t CountLevels(std::string_view digits) {
    std::size_t count = 0;
    for (char c : digits) {
        if (c != ' ') ++count;
    }
    return count;
}
static_assert(CountLevels(kTypeDigits) == kEnemyTableSize, "one type digit per level 0..525");

// The position of a digit among the non-space characters is its level. The row marked 50 starts
// 4444404044, so levels 50 to 54 get type 4 and level 55 gets type 0, Green.
constexpr std::array<EnemyType, kEnemyTableSize> ParseTypes(std::string_view digits) {
    std::array<EnemyType, kEnemyTableSize> types{};
    std::size_t level = 0;
    for (char c : digits) {
        if (c == ' ') continue;
        if (c < '0' || c > '5') throw "enemy type digit out of range";  // stops the build
        types[level++] = static_cast<EnemyType>(c - '0');
    }
    return types;
}

constexpr std::array<EnemyType, kEnemyTableSize> kTypes = ParseTypes(kTypeDigits);

// Takes the table by value, so kTypes stays as parsed. Level 113 has digit 0 there and becomes
// Shield only in the Dev copy.
constexpr std::array<EnemyType, kEnemyTableSize> WithDevShields(
    std::array<EnemyType, kEnemyTableSize> types) {
    for (int level : kDevShieldLevels) types[level] = EnemyType::Shield;
    return types;
}

constexpr std::array<EnemyType, kEnemyTableSize> kDevTypes = WithDevShields(kTypes);

constexpr std::array<double, kEnemyTableSize> kHealth = {
#include "enemies/EnemyHealthTable.inc"
};
// A list that is too short still compiles, with the tail filled with zeros, so a nonzero last
// entry shows that it reached level 525.
static_assert(kHealth[kEnemyTableSize - 1] != 0.0, "the health table covers every level up to 525");

}  // namespace

const std::array<double, kEnemyTableSize>& BuiltInEnemiesHealthList() {
    return kHealth;
}

const std::array<EnemyType, kEnemyTableSize>& BuiltInEnemiesTypeList(bool devMarket) {
    return devMarket ? kDevTypes : kTypes;
}

}  // namespace bv
