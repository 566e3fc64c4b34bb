#pragma once

namespace bv {

// Every fourth level of an area, and the last level of each area, is a boss level.
enum class LevelType { Normal = 0, Boss = 1 };

}  // namespace bv
