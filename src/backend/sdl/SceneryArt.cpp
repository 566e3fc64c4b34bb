/*
 * Paints a level's ground and the road across it straight onto a canvas, back to front, so later
 * strokes cover earlier ones. Both painters take their colours from the area's palette and scale
 * sizes from one unit, so the picture keeps its proportions at another resolution. Random
 * placement comes from a generator seeded by the arguments, and each draw advances it: adding or
 * removing one shifts everything scattered after it.
 */
#include "backend/sdl/SceneryArt.h"

#include <cmath>
#include <cstdint>

#include "backend/sdl/Palette.h"

namespace bv {

using namespace palette;

namespace {

// A tiny generator of our own so that every run paints the same ground.
class Scatter {
  public:
    explicit Scatter(std::uint32_t seed) : s_(seed * 2654435761u + 12345u) {}
    // Steps the state with wrapping 32-bit arithmetic and keeps the top 24 bits, which a float
    // holds exactly, so the result is at least 0 and below 1.
    float Next() {
        s_ = s_ * 1664525u + 1013904223u;
        return (s_ >> 8) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

  private:
    std::uint32_t s_;
};

// Three blades fan out from near (x, y), the foot of the tuft, up to height s. The width is held
// at one pixel or more: s = 5 would give 0.6.
void Tuft(Canvas& c, float x, float y, float s, Color color) {
    float w = std::max(1.0f, s * 0.12f);
    c.Stroke({{x - s * 0.5f, y - s * 0.8f}, {x - s * 0.15f, y}}, w, Paint::Flat(color));
    c.Stroke({{x, y - s}, {x, y}}, w, Paint::Flat(color));
    c.Stroke({{x + s * 0.5f, y - s * 0.75f}, {x + s * 0.15f, y}}, w, Paint::Flat(color));
}

}  // namespace

void SceneryArt::Background(Canvas& c, int area) {
    AreaColors pal = AreaPalette(area);
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // All sizes below follow the width: a canvas 1080 wide gives u = 100, so tufts stand 12 to 22
    // pixels high.
    float u = w / 10.8f;
    c.Rect(0, 0, w, h, Paint::Gradient(pal.groundTop, pal.groundBottom));
    Scatter rnd(static_cast<std::uint32_t>(area));
    // Broad light patches give the ground some depth.
    for (int i = 0; i < 14; ++i) {
        float x = rnd.Range(-0.1f, 1.1f) * w, y = rnd.Range(0, 1) * h;
        c.Ellipse(x, y, u * rnd.Range(1.2f, 2.6f), u * rnd.Range(0.6f, 1.3f),
                  Paint::Blur(Alpha(pal.patch, 0.45f), u * 0.8f));
    }
    for (int i = 0; i < 90; ++i) {
        float x = rnd.Range(0, 1) * w, y = rnd.Range(0, 1) * h;
        Tuft(c, x, y, u * rnd.Range(0.12f, 0.22f), Alpha(pal.tuft, 0.75f));
    }
    for (int i = 0; i < 26; ++i) {
        float x = rnd.Range(0, 1) * w, y = rnd.Range(0, 1) * h, r = u * rnd.Range(0.05f, 0.12f);
        // The shadow goes down first, shifted by 0.3 r, so the stone covers all but its lower rim.
        c.Ellipse(x, y + r * 0.3f, r * 1.2f, r * 0.8f, Paint::Flat(Alpha(kInk, 0.18f)));
        c.Ellipse(x, y, r * 1.2f, r * 0.8f, Paint::Gradient(Lighter(pal.patch, 0.4f), pal.tuft));
    }
    // Small blossoms (or crystals, or embers: the area's highlight colour).
    Color bloom =
        area == 6 ? Hex(0xffa040) : (area == 4 ? kWhite : (area == 8 ? Hex(0xb8d8ff) : Hex(0xfff2a8)));
    for (int i = 0; i < 30; ++i) {
        float x = rnd.Range(0, 1) * w, y = rnd.Range(0, 1) * h, r = u * rnd.Range(0.035f, 0.06f);
        c.Circle(x, y, r, Paint::Flat(Alpha(bloom, 0.85f)));
        c.Circle(x, y, r * 0.4f, Paint::Flat(Alpha(kGoldDark, 0.8f)));
    }
    // A soft vignette draws the eye to the middle of the board. It only reaches into a band along
    // the edges, so only that band is visited.
    float m = u * 2.2f;
    auto vignette = [=](float x, float y) {
        float dx = std::max(m - x, x - (w - m)), dy = std::max(m - y, y - (h - m));
        return m * 0.5f - std::max(std::max(dx, dy), 0.0f);  // none at m from the edge, full at it
    };
    Paint shade = Paint::Blur(Alpha(kInk, 0.3f), m);
    // The side bands start and end where the top and bottom ones stop, so no corner is shaded
    // twice.
    c.Fill(0, 0, w, m, vignette, shade, true);
    c.Fill(0, h - m, w, h, vignette, shade, true);
    c.Fill(0, m, m, h - m, vignette, shade, true);
    c.Fill(w - m, m, w, h - m, vignette, shade, true);
}

void SceneryArt::Road(Canvas& c, const std::vector<Vec2>& points, float unit, int area) {
    if (points.size() < 2) return;
    AreaColors pal = AreaPalette(area);
    // Widest first: each narrower stroke leaves a rim of the one beneath. With unit = 100 the
    // widths are 62 for the shadow, then 56, 47, 40 and 12.
    c.Stroke(points, unit * 0.62f, Paint::Blur(Alpha(kInk, 0.3f), unit * 0.25f));
    c.Stroke(points, unit * 0.56f, Paint::Flat(pal.roadBorder));
    c.Stroke(points, unit * 0.47f, Paint::Flat(pal.roadEdge));
    c.Stroke(points, unit * 0.4f, Paint::Flat(pal.road));
    c.Stroke(points, unit * 0.12f, Paint::Flat(Lighter(pal.road, 0.18f)));
    // Pebbles along the way.
    Scatter rnd(static_cast<std::uint32_t>(area * 7 + points.size()));
    for (std::size_t i = 1; i < points.size(); ++i) {
        Vec2 a = points[i - 1], b = points[i];
        float len = Distance(a, b);
        // About one pebble per 0.45 unit: a segment of 500 pixels at unit = 100 gets 11, a very
        // short one none.
        int n = static_cast<int>(len / (unit * 0.45f));
        // Repeated points have no direction; the fallback avoids dividing by zero.
        Vec2 d = len > 0 ? (b - a) * (1 / len) : Vec2{1, 0};
        Vec2 nrm{-d.y, d.x};
        for (int k = 0; k < n; ++k) {
            // Pebbles stray up to 0.3 unit from the centre line, past the 0.2 half-width of the
            // road's fill, so some lie on its borders.
            float t = rnd.Range(0, len), side = rnd.Range(-0.3f, 0.3f) * unit;
            Vec2 p = a + d * t + nrm * side;
            float r = unit * rnd.Range(0.03f, 0.06f);
            c.Ellipse(p.x, p.y, r * 1.3f, r, Paint::Flat(Alpha(pal.roadEdge, 0.9f)));
        }
    }
}

}  // namespace bv
