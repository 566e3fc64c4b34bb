#pragma once

#include <array>
#include <cstddef>

#include "types/EnemyType.h"

namespace bv {

// Per-level tables are indexed by the total level number 1..525; index 0 is no level.
inline constexpr std::size_t kEnemyTableSize = 526;

// Health of one enemy of a normal wave on each level; index 0 holds 0.
const std::array<double, kEnemyTableSize>& BuiltInEnemiesHealthList();

// Enemy type of each level; index 0 holds Green. The Dev market build tries the Shield enemy on a
// few early area-3 levels.
const std::array<EnemyType, kEnemyTableSize>& BuiltInEnemiesTypeList(bool devMarket);

}  // namespace bv
