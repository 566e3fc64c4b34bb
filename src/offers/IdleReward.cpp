/*
 * Turns the seconds between leaving and returning into whole minutes, and those into energy.
 */
#include "offers/IdleReward.h"

#include <algorithm>
#include <limits>

namespace bv {

std::optional<IdleReward> ComputeIdleReward(std::int64_t now, std::int64_t pausedAt,
                                            std::int64_t towerSpawnerCost) {
    const std::int64_t elapsed = now - pausedAt;
    // At 86459 seconds the division still gives 1440, so both branches meet at the cap. A negative
    // elapsed time falls under the least minutes below.
    const std::int64_t minutes =
        elapsed < IdleReward::kFullDaySeconds ? elapsed / 60 : IdleReward::kMostMinutes;
    if (minutes < IdleReward::kLeastMinutes) return std::nullopt;
    // Multiplied first, then divided: six minutes at a price of 24 is 6 * 24 * 100 / 1440 = 10.
    const std::int64_t energy = minutes * towerSpawnerCost * 100 / IdleReward::kMostMinutes;
    if (energy <= 0) return std::nullopt;
    IdleReward reward;
    reward.minutes = static_cast<int>(minutes);
    // A very high price is capped here, as the narrower field would otherwise wrap.
    reward.energy =
        static_cast<std::int32_t>(std::min<std::int64_t>(energy, std::numeric_limits<std::int32_t>::max()));
    return reward;
}

}  // namespace bv
