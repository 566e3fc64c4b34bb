#pragma once

namespace bv {

// How soon a tower's firing routine looks again when it did not shoot: seldom while play is
// paused, often while it only waits for an enemy to come in range.
inline constexpr double kFirePausedLook = 1.0;
inline constexpr double kFireIdleLook = 0.1;

}  // namespace bv
