#pragma once

#include <cstdint>
#include <optional>

namespace bv {

// The energy a player earns for the time away from the game: a share of a full day's worth (100
// towers at the current price) by whole minutes away, from six minutes up to a day.
struct IdleReward {
    static constexpr int kLeastMinutes = 6;
    static constexpr int kMostMinutes = 1440;
    // From this many seconds away the day is full (a minute's grace past 24 hours).
    static constexpr std::int64_t kFullDaySeconds = 86460;

    int minutes = 0;
    std::int32_t energy = 0;
};

// The reward for coming back at `now` after leaving at `pausedAt` (both wall-clock seconds), or
// nothing: too short a time, a leaving time after now (a clock set back, or never stored), or a
// price that earns nothing.
std::optional<IdleReward> ComputeIdleReward(std::int64_t now, std::int64_t pausedAt,
                                            std::int64_t towerSpawnerCost);

}  // namespace bv
