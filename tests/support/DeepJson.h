#pragma once

#include <string>

namespace bv::testing {

// JSON nested `levels` arrays deep around `inner`, as a tampered file or record would be.
inline std::string NestedArrays(int levels, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(levels), '[') + inner +
           std::string(static_cast<std::size_t>(levels), ']');
}

// Deep enough to overflow the stack of any recursive copy or write (a tester's save did this).
inline constexpr int kStackBreakingDepth = 100000;

}  // namespace bv::testing
