#pragma once

#include <map>
#include <vector>

#include "types/CardTypes.h"

namespace bv {

// The built-in upgrade tables. Each list is indexed by the level to be reached: going from level L to
// L + 1 costs entry L + 1; entries 0 and 1 are 0. Energy, Gem and Coin cards have no lists.
using UpgradeTable = std::map<CardType, std::vector<int>>;
using MaxLevelTable = std::map<CardType, int>;

UpgradeTable BuiltInUpgradeRequiredCards();
UpgradeTable BuiltInUpgradeRequiredCoins();
MaxLevelTable BuiltInMaxUpgradeLevel();

}  // namespace bv
