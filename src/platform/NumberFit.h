#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace bv {

// Numbers from outside (stored records and preferences, settings, typed commands) reach 32-bit
// fields through these: converting a double that does not fit is undefined, and a wrapped 64-bit
// value is another number. What does not fit is refused, and the caller treats it as damage.

// `v` as T when it is finite and its whole part fits T (the fraction is cut towards zero, as a cast
// does).
template <std::integral T>
std::optional<T> FitWhole(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    double whole = std::trunc(v);
    // Both limits of a 64-bit type and below are exact doubles: lowest() is -2^k and max()+1 is 2^k.
    constexpr double kBelow = static_cast<double>(std::numeric_limits<T>::lowest());
    constexpr double kAbove = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    if (whole < kBelow || whole >= kAbove) return std::nullopt;
    return static_cast<T>(whole);
}

template <std::integral T, std::integral U>
std::optional<T> FitWhole(U v) {
    if (!std::in_range<T>(v)) return std::nullopt;
    return static_cast<T>(v);
}

// `v` within T's range, the nearest limit when it lies beyond (NaN gives 0): for figures that are only
// shown or compared.
template <std::integral T>
T SaturateWhole(double v) {
    if (std::isnan(v)) return 0;
    if (std::optional<T> n = FitWhole<T>(v)) return *n;
    return v < 0 ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
}

// `v` as a float when it is finite, within least..most and within a float's range, else nullopt.
inline std::optional<float> FitFloat(double v, double least, double most) {
    constexpr double kFloatMost = std::numeric_limits<float>::max();
    if (!std::isfinite(v) || v < least || v > most || v < -kFloatMost || v > kFloatMost) return std::nullopt;
    return static_cast<float>(v);
}

}  // namespace bv
