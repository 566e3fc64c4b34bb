#pragma once

#include <cmath>

namespace bv {

// World units: 1 unit = 100 px at the 1080x1920 reference resolution; the origin is the centre of the
// screen, y points up.
struct Vec2 {
    float x = 0, y = 0;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float k) const { return {x * k, y * k}; }
    bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

inline float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr float kReferenceWidthUnits = 10.8f;
inline constexpr float kReferenceHeightUnits = 19.2f;
// The reference phone's screen in pixels (100 to the unit).
inline constexpr int kReferenceWidthPixels = 1080;
inline constexpr int kReferenceHeightPixels = 1920;

}  // namespace bv
