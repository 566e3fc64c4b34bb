/*
 * Turns a sprite name into a painted scene whose sizes come from the canvas. Paint matches the
 * name and hands the canvas to one painter; the scenes share two helpers, Hills for a rolling band
 * and Keep for a tower. Shapes are laid from back to front, so the order of the calls decides what
 * hides what. AreaCard alone paints on a second canvas, which it copies into the card before the
 * frame goes on. No state lasts between calls.
 */
#include "backend/sdl/MapArt.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend/sdl/Palette.h"

namespace bv {

namespace {

using palette::Darker;
using palette::Hex;
using palette::Lighter;

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Rolling hills across the picture: a band whose top follows a few sines.
void Hills(Canvas& c, float base, float height, float phase, const Paint& paint) {
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    std::vector<Vec2> pts;
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        const float x = w * static_cast<float>(i) / steps;
        // t goes once round, from 0 to 2 pi, over the width. The weights 0.6 and 0.4 add up to 1,
        // so the top never strays more than height from base.
        const float t = x / w * 6.2832f;
        pts.push_back(
            {x, base - height * (0.6f * std::sin(t * 1.3f + phase) + 0.4f * std::sin(t * 2.7f + phase * 2))});
    }
    // These two corners close the band, so it fills everything down to the canvas's lower edge.
    pts.push_back({w, h});
    pts.push_back({0, h});
    c.Polygon(pts, paint);
}

// A keep with a flag: where the area's road leads.
void Keep(Canvas& c, float cx, float baseY, float s, Color wall, Color flag) {
    // s scales the whole keep: the walls are 0.9 s wide, and the flagpole ends 1.75 s above baseY,
    // so a caller needs that much room.
    const Paint stone = Paint::Gradient(Lighter(wall, 0.15f), Darker(wall, 0.2f));
    c.RoundRect(cx - 0.5f * s, baseY - 1.1f * s, s, 1.1f * s, 0.06f * s,
                Paint::Blur(palette::kShadow, 0.08f * s));
    c.Rect(cx - 0.45f * s, baseY - 1.05f * s, 0.9f * s, 1.05f * s, stone);
    // The battlements reach 0.01 s down into the wall, so no gap shows between the two.
    for (int i = 0; i < 3; ++i)
        c.Rect(cx - 0.45f * s + static_cast<float>(i) * 0.33f * s, baseY - 1.2f * s, 0.22f * s, 0.16f * s,
               stone);
    c.RoundRect(cx - 0.14f * s, baseY - 0.42f * s, 0.28f * s, 0.42f * s, 0.13f * s,
                Paint::Flat(palette::kInk));
    c.Stroke({{cx, baseY - 1.2f * s}, {cx, baseY - 1.75f * s}}, 0.025f * s, Paint::Flat(palette::kInk));
    c.Polygon({{cx, baseY - 1.75f * s}, {cx + 0.42f * s, baseY - 1.62f * s}, {cx, baseY - 1.48f * s}},
              Paint::Flat(flag));
}

}  // namespace

bool MapArt::Paint(Canvas& c, std::string_view sprite) {
    if (sprite == "splash/art") {
        Splash(c);
    } else if (sprite == "map/sky") {
        Sky(c);
    } else if (StartsWith(sprite, "map/area")) {
        // atoi gives 0 when no digits follow, and the clamp then picks area 1; "map/area12"
        // becomes 8. The copy is needed because a string_view need not end in a null.
        int area = std::atoi(std::string(sprite.substr(8)).c_str());
        AreaCard(c, area < 1 ? 1 : area > 8 ? 8 : area);
    } else if (sprite == "map/lock") {
        Lock(c);
    } else if (sprite == "map/update") {
        UpdateSign(c);
    } else {
        return false;
    }
    return true;
}

void MapArt::Splash(Canvas& c) {
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    c.Rect(0, 0, w, h, Paint::Gradient(Hex(0x1d2f52), Hex(0x0b1424)));
    // A low sun behind the towers of the kingdom.
    c.Circle(w * 0.5f, h * 0.47f, w * 0.32f, Paint::Blur(Hex(0xffb347, 0.35f), w * 0.12f));
    c.Circle(w * 0.5f, h * 0.47f, w * 0.18f, Paint::Gradient(Hex(0xffe08a), Hex(0xf08a3c)));
    // The far hills come before the keeps and the near ones after, so the keeps stand between the
    // two bands.
    Hills(c, h * 0.6f, h * 0.03f, 0.4f, Paint::Flat(Hex(0x233a5e)));
    Keep(c, w * 0.5f, h * 0.6f, w * 0.22f, Hex(0x3a4f74), palette::kGold);
    Keep(c, w * 0.22f, h * 0.63f, w * 0.12f, Hex(0x2f4263), Hex(0xe8474f));
    Keep(c, w * 0.8f, h * 0.63f, w * 0.13f, Hex(0x2f4263), Hex(0x48c0f0));
    Hills(c, h * 0.66f, h * 0.025f, 1.9f, Paint::Gradient(Hex(0x18294a), Hex(0x0b1424)));
}

void MapArt::Sky(Canvas& c) {
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    c.Rect(0, 0, w, h, Paint::Gradient(Hex(0x3b6fa8), Hex(0x15263f)));
    for (int i = 0; i < 5; ++i) {
        const float x = w * (0.12f + 0.2f * static_cast<float>(i));
        const float y = h * (0.05f + 0.035f * static_cast<float>(i % 3));
        c.Ellipse(x, y, w * 0.09f, h * 0.012f, Paint::Blur(Hex(0xffffff, 0.22f), h * 0.006f));
    }
    Hills(c, h * 0.93f, h * 0.015f, 0.8f, Paint::Flat(Hex(0x13223a)));
}

void MapArt::AreaCard(Canvas& c, int area) {
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    const palette::AreaColors a = palette::AreaPalette(area);
    const float r = w * 0.06f;
    c.RoundRect(0, 0, w, h, r, Paint::Flat(palette::kInk));
    const float m = w * 0.025f;
    // A canvas under 16 pixels either way stays a plain ink plate.
    if (w < 16 || h < 16) return;
    // The scene gets its own canvas, so a road or hill that overruns is cut at its edge and can't
    // paint over the border.
    Canvas inner(static_cast<int>(w - 2 * m), static_cast<int>(h - 2 * m));
    const float iw = static_cast<float>(inner.Width());
    const float ih = static_cast<float>(inner.Height());
    inner.Rect(0, 0, iw, ih * 0.36f,
               Paint::Gradient(Lighter(a.groundTop, 0.55f), Lighter(a.groundTop, 0.3f)));
    Hills(inner, ih * 0.3f, ih * 0.03f, static_cast<float>(area), Paint::Flat(Darker(a.groundTop, 0.1f)));
    // The ground starts at 0.33 and the sky ends at 0.36, so no gap opens between them; of the
    // hills, only what rises above 0.33 still shows.
    inner.Rect(0, ih * 0.33f, iw, ih * 0.67f, Paint::Gradient(a.groundTop, a.groundBottom));
    // Patches of the area's ground, placed the same way on every draw.
    unsigned seed = 2654435761u * static_cast<unsigned>(area);
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // With a 32-bit unsigned, the shift leaves 24 bits, which a float holds exactly, so the
        // result is at least 0 and always below 1.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 14; ++i)
        inner.Ellipse(iw * next(), ih * (0.38f + 0.6f * next()), iw * (0.04f + 0.05f * next()), ih * 0.012f,
                      Paint::Flat(a.patch));
    // The road winds from the bottom to the keep.
    std::vector<Vec2> road;
    for (int i = 0; i <= 16; ++i) {
        const float t = static_cast<float>(i) / 16;
        // The area number shifts the curve, and the keep follows the road's last point: area 1
        // ends at 0.5 + 0.3 * sin(10), about 0.34 of the width. The road starts at 1.02, below the
        // edge, so its cut end stays out of sight.
        road.push_back(
            {iw * (0.5f + 0.3f * std::sin(t * 9.0f + static_cast<float>(area))), ih * (1.02f - 0.62f * t)});
    }
    // Widest first, so each narrower stroke leaves a rim of the one below it.
    inner.Stroke(road, iw * 0.075f, Paint::Flat(a.roadBorder));
    inner.Stroke(road, iw * 0.06f, Paint::Flat(a.roadEdge));
    inner.Stroke(road, iw * 0.045f, Paint::Flat(a.road));
    Keep(inner, road.back().x, road.back().y + ih * 0.02f, iw * 0.2f, Darker(a.roadBorder, 0.1f),
         palette::kGold);
    // Trees on the ground's edges.
    for (int i = 0; i < 6; ++i) {
        const float x = i < 3 ? iw * (0.08f + 0.08f * static_cast<float>(i))
                              : iw * (0.7f + 0.08f * static_cast<float>(i - 3));
        const float y = ih * (0.55f + 0.12f * static_cast<float>(i % 3));
        inner.Circle(x, y, iw * 0.05f, Paint::Gradient(Lighter(a.tuft, 0.2f), Darker(a.tuft, 0.2f)));
    }
    // The title's band.
    inner.Rect(0, 0, iw, ih * 0.085f, Paint::Flat(Hex(0x000000, 0.35f)));
    // The scene's square corners stay within the rounded card: with w = 400, r is 24 and m is 10,
    // so a corner lies about 20 from the centre of the rounding. The frame must follow this copy,
    // or the scene could cover its inner edge.
    c.Draw(inner, static_cast<int>(m), static_cast<int>(m));
    c.RoundRectOutline(m * 0.5f, m * 0.5f, w - m, h - m, r, m, Paint::Flat(palette::kGoldDark));
}

void MapArt::Lock(Canvas& c) {
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    c.Circle(w * 0.5f, h * 0.55f, w * 0.46f, Paint::Blur(Hex(0x000000, 0.45f), w * 0.08f));
    // The ring goes first and the body hides its lower part, which leaves the shackle.
    c.Ring(w * 0.5f, h * 0.38f, w * 0.2f, w * 0.08f, Paint::Flat(Hex(0xc9ced6)));
    c.RoundRect(w * 0.2f, h * 0.4f, w * 0.6f, h * 0.46f, w * 0.08f,
                Paint::Gradient(palette::kGold, palette::kGoldDark));
    c.Circle(w * 0.5f, h * 0.58f, w * 0.07f, Paint::Flat(palette::kInk));
    c.Rect(w * 0.475f, h * 0.6f, w * 0.05f, h * 0.14f, Paint::Flat(palette::kInk));
}

void MapArt::UpdateSign(Canvas& c) {
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    c.Circle(w * 0.5f, h * 0.5f, w * 0.48f, Paint::Gradient(Hex(0x4fc36e), Hex(0x2a8a4a)));
    // The arrow's outline runs clockwise from the tip. Its left and right points mirror each other
    // about 0.5 w, so they change in pairs.
    c.Polygon({{w * 0.5f, h * 0.2f},
               {w * 0.78f, h * 0.5f},
               {w * 0.6f, h * 0.5f},
               {w * 0.6f, h * 0.8f},
               {w * 0.4f, h * 0.8f},
               {w * 0.4f, h * 0.5f},
               {w * 0.22f, h * 0.5f}},
              Paint::Flat(palette::kWhite));
}

}  // namespace bv
