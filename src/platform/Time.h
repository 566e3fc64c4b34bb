#pragma once

#include <cmath>
#include <cstdint>

namespace bv {

// Game time is an integer count of ticks so that two waits due at the same moment always resume in
// the order they were started. 600000 ticks a second makes both the 1/60 s frame (10000) and the
// 0.02 s physics step (12000) whole numbers.
using Ticks = std::int64_t;
inline constexpr Ticks kTicksPerSecond = 600000;
inline constexpr Ticks kPhysicsStep = kTicksPerSecond / 50;
inline constexpr Ticks kSimFrame = kTicksPerSecond / 60;
inline constexpr float kPhysicsStepSeconds = 0.02f;

// A wait longer than ten thousand years is as good as forever, and keeps now + wait from overflowing;
// NaN is no wait at all.
inline constexpr Ticks kMostTicks = Ticks{600000} * 86400 * 366 * 10000;
inline Ticks SecondsToTicks(double seconds) {
    const double ticks = seconds * kTicksPerSecond;
    if (!(ticks > -static_cast<double>(kMostTicks))) return std::isnan(ticks) ? 0 : -kMostTicks;
    if (!(ticks < static_cast<double>(kMostTicks))) return kMostTicks;
    return static_cast<Ticks>(std::llround(ticks));
}
inline double TicksToSeconds(Ticks t) { return static_cast<double>(t) / kTicksPerSecond; }

}  // namespace bv
