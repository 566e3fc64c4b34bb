#pragma once

namespace bv {

// The currency a flying icon or a counting text stands for.
enum class PickupType { Gem = 0, Coin = 1, Energy = 2 };

}  // namespace bv
