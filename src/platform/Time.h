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

inline Ticks SecondsToTicks(double seconds) { return static_cast<Ticks>(std::llround(seconds * kTicksPerSecond)); }
inline double TicksToSeconds(Ticks t) { return static_cast<double>(t) / kTicksPerSecond; }

}  // namespace bv
