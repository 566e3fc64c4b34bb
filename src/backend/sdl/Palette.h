/*
 * Turns packed RGB numbers into float colours, derives variants of them and looks up colours by
 * race, enemy type and area. Hex feeds both the constants and the lookup tables, while Mix is the
 * one blend behind Lighter, Darker and Grey. Nothing here keeps state, and a lookup that finds no
 * match returns a fallback colour instead of failing.
 */
#pragma once

#include <string_view>

#include "platform/Geometry.h"

// The game's colours in one place, so every screen shares one look: warm saturated fills, a deep
// navy ink for outlines and shadows, cream panels.
namespace bv::palette {

// Reads rgb as 0xRRGGBB and ignores higher bits, so alpha comes only through a. 0xffc93c gives
// 255/255, 201/255 and 60/255, about (1, 0.79, 0.24).
constexpr Color Hex(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
}

// Blends alpha too, and does not clamp t: 0 gives a, 1 gives b, and values outside that range
// overshoot.
inline Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// White takes c's own alpha, so the blend leaves translucency unchanged.
inline Color Lighter(Color c, float t) {
    return Mix(c, {1, 1, 1, c.a}, t);
}
inline Color Darker(Color c, float t) {
    // Blending toward black scales each channel by 1 - t: at 0.25, a channel of 0.8 becomes 0.6.
    return Mix(c, {0, 0, 0, c.a}, t);
}
// Replaces the alpha rather than multiplying it.
inline Color Alpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}
inline Color Opaque(Color c) {
    return {c.r, c.g, c.b, 1};
}
inline Color Grey(Color c) {
    // The weights add up to 1, so a neutral grey keeps its brightness. Going halfway to a fixed
    // cool grey then narrows the contrast: white ends near 0.78 and black near 0.28.
    float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return Mix({l, l, l, c.a}, {0.55f, 0.57f, 0.6f, c.a}, 0.5f);
}

inline constexpr Color kInk = Hex(0x1c1630);  // outlines
inline constexpr Color kShadow = Hex(0x000000, 0.35f);
inline constexpr Color kCream = Hex(0xf4ead5);
inline constexpr Color kGold = Hex(0xffc93c);
inline constexpr Color kGoldDark = Hex(0xd98a1a);
inline constexpr Color kWhite = Hex(0xffffff);
inline constexpr Color kBars = Hex(0x0e1620);  // letterbox bars
inline constexpr Color kMissingSprite = Hex(0xff3fb4);

// Each race has its colour; its shape is in the tower painter.
inline Color RaceColor(std::string_view race) {
    if (race == "SingleTarget") return Hex(0xf5a623);
    if (race == "Poison") return Hex(0x6cc644);
    if (race == "Freeze") return Hex(0x48c0f0);
    if (race == "Splash") return Hex(0xb562e8);
    if (race == "Break") return Hex(0xe8474f);
    // Names match exactly, case included; any other, even an empty one, gets this grey.
    return Hex(0xc0c0c0);
}

inline Color EnemyColor(std::string_view type) {
    if (type == "Green") return Hex(0x8bd346);
    if (type == "Red") return Hex(0xec5a45);
    if (type == "Blue") return Hex(0x4a8fe8);
    if (type == "Brown") return Hex(0xa9743f);
    if (type == "Purple") return Hex(0xa05bd0);
    if (type == "Shield") return Hex(0x8fa1b3);
    if (type == "Boss") return Hex(0xb3263e);
    return Hex(0xcccccc);
}

// The ground, the road and its border of each area (1..8).
struct AreaColors {
    // AreaPalette fills these by position, and all share one type, so reordering them would swap
    // colours without a compile error.
    Color groundTop, groundBottom, patch, tuft, road, roadEdge, roadBorder;
};
inline AreaColors AreaPalette(int area) {
    switch (area) {
        case 2:
            return {Hex(0x9cb84a), Hex(0x6f8f34), Hex(0xb9cc63), Hex(0x55702a),
                    Hex(0xe2c48a), Hex(0xc9a566), Hex(0x7a5a34)};
        case 3:
            return {Hex(0xf0cf8a), Hex(0xd9a85d), Hex(0xf6dca3), Hex(0xb98a45),
                    Hex(0xfbe7bd), Hex(0xe3c28a), Hex(0x9c6d3a)};
        case 4:
            return {Hex(0xdcebf5), Hex(0xaecde3), Hex(0xf2f8fc), Hex(0x8fb3cc),
                    Hex(0x9fb8cc), Hex(0x87a2b8), Hex(0x4e6c86)};
        case 5:
            return {Hex(0x5fa08c), Hex(0x3c7566), Hex(0x73b39c), Hex(0x2d5c4f),
                    Hex(0xa39370), Hex(0x8a7a58), Hex(0x4a3f2c)};
        case 6:
            return {Hex(0x7a4a3c), Hex(0x4e2c25), Hex(0x8c5846), Hex(0x3a201b),
                    Hex(0x3b3436), Hex(0x2c2628), Hex(0xe0642a)};
        case 7:
            return {Hex(0x8f7bd0), Hex(0x5c4a9e), Hex(0xa593e0), Hex(0x463783),
                    Hex(0xd9cdf5), Hex(0xbcaee6), Hex(0x3f3173)};
        case 8:
            return {Hex(0x2f4a6e), Hex(0x18263d), Hex(0x3a5882), Hex(0x111c2e),
                    Hex(0x7d8aa3), Hex(0x66738d), Hex(0x0b121e)};
        // Area 1 has no case of its own and lands here, as does any number outside 2..8.
        default:
            return {Hex(0x8fd35e), Hex(0x5fae3e), Hex(0xa4df72), Hex(0x4d9333),
                    Hex(0xf2d59a), Hex(0xd9b777), Hex(0x8a6a3e)};
    }
}

}  // namespace bv::palette
