/*
 * Paints the towers, enemies, shots and effects of the board onto the canvas it is given. A race
 * or type name picks both the colour and the shape, and names that aren't known fall back to a
 * plain round form. Tower builds its body from RaceShape and adds layers as the tier rises, while
 * Boss wraps horns, brows and a crown around the picture Enemy draws. The pictures are stacked
 * from the ground up, so the order of the calls decides what covers what. No state is kept between
 * calls.
 */
#include "backend/sdl/UnitArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "backend/sdl/Palette.h"

namespace bv {

using namespace palette;

namespace {

constexpr float kPi = 3.14159265f;

// Moves each point towards cx, cy: with k 0.7, a corner 10 pixels from the centre ends 7 from it.
// Only the points shrink, so callers scale the corner rounding themselves.
std::vector<Vec2> Scaled(const std::vector<Vec2>& pts, float cx, float cy, float k) {
    std::vector<Vec2> out;
    out.reserve(pts.size());
    for (auto p : pts) out.push_back({cx + (p.x - cx) * k, cy + (p.y - cy) * k});
    return out;
}

// A body: ink outline, a gradient from light to dark, and a gloss at its top.
void Body(Canvas& c, const std::vector<Vec2>& shape, Color color, float outline, float round) {
    // The rounding belongs to both passes and the outline just to the ink, so the rim keeps its
    // width around the rounded corners.
    c.Polygon(shape, Paint::Flat(kInk), round + outline);
    c.Polygon(shape, Paint::Gradient(Lighter(color, 0.25f), Darker(color, 0.18f)), round);
}

// A half ellipse for the belly and a single tip above it. The drop reaches 1.25 * r both above and
// below cy, so it is 2.5 * r high and centred on cy.
void Droplet(Canvas& c, float cx, float cy, float r, Color color) {
    std::vector<Vec2> pts;
    for (int i = 0; i <= 24; ++i) {
        // From 0 to kPi the sine is positive, which is downwards here, so the arc runs from the
        // right side through the bottom to the left. Both ends are included, giving 25 points.
        float a = kPi * i / 24;
        pts.push_back({cx + r * std::cos(a), cy + r * 0.35f + r * std::sin(a) * 0.9f});
    }
    // The tip goes in front of the arc's right end, and the polygon closes from the left end back
    // to it, which makes the two straight sides.
    pts.insert(pts.begin(), {cx, cy - r * 1.25f});
    c.Polygon(pts, Paint::Flat(color));
}

void Snowflake(Canvas& c, float cx, float cy, float r, Color color) {
    float w = std::max(1.0f, r * 0.13f);
    for (int i = 0; i < 3; ++i) {
        // Three lines through the centre, 60 degrees apart and the first upright, make six arms.
        float a = kPi * i / 3 + kPi / 2;
        Vec2 d{std::cos(a) * r, std::sin(a) * r};
        c.Stroke({{cx - d.x, cy - d.y}, {cx + d.x, cy + d.y}}, w, Paint::Flat(color));
        for (float s : {-1.0f, 1.0f}) {
            Vec2 tip{cx + d.x * s * 0.6f, cy + d.y * s * 0.6f};
            // The arm on the negative side points the other way, so half a turn is added. Without
            // it, its two twigs would fold back towards the centre.
            float b1 = a + (s > 0 ? 0 : kPi);
            for (float turn : {-0.7f, 0.7f}) {
                // A twig starts at 0.6 of the arm and reaches about 0.87 of it outwards, so the
                // arm's end still sticks out.
                Vec2 e{tip.x + std::cos(b1 + turn) * r * 0.35f, tip.y + std::sin(b1 + turn) * r * 0.35f};
                c.Stroke({tip, e}, w * 0.8f, Paint::Flat(color));
            }
        }
    }
}

void Crosshair(Canvas& c, float cx, float cy, float r, Color color) {
    float w = std::max(1.0f, r * 0.16f);
    c.Ring(cx, cy, r * 0.7f, w * 2, Paint::Flat(color));
    c.Circle(cx, cy, r * 0.22f, Paint::Flat(color));
    for (int i = 0; i < 4; ++i) {
        float a = kPi / 2 * i;
        // The marks start outside the middle dot, cross the ring and end just past r, so the
        // emblem is slightly larger than the radius passed in.
        c.Stroke({{cx + std::cos(a) * r * 0.45f, cy + std::sin(a) * r * 0.45f},
                  {cx + std::cos(a) * r * 1.05f, cy + std::sin(a) * r * 1.05f}},
                 w, Paint::Flat(color));
    }
}

void Burst(Canvas& c, float cx, float cy, float r, Color color) {
    // 22.5 degrees is half of the 45 between two of the eight spikes.
    c.Polygon(Canvas::Star(cx, cy, r, r * 0.5f, 8, 22.5f), Paint::Flat(color), r * 0.05f);
}

void Crack(Canvas& c, float cx, float cy, float r, Color color) {
    float w = std::max(1.0f, r * 0.17f);
    c.Stroke({{cx - r * 0.2f, cy - r},
              {cx + r * 0.3f, cy - r * 0.2f},
              {cx - r * 0.3f, cy + r * 0.2f},
              {cx + r * 0.15f, cy + r}},
             w, Paint::Flat(color));
}

// The droplet is given 0.75 of the radius because it is taller than its r: 0.75 * 1.25 is about
// 0.94, which brings it in line with the other emblems. An unknown race gets a plain dot.
void Emblem(Canvas& c, std::string_view race, float cx, float cy, float r, Color color) {
    if (race == "SingleTarget")
        Crosshair(c, cx, cy, r, color);
    else if (race == "Poison")
        Droplet(c, cx, cy + r * 0.05f, r * 0.75f, color);
    else if (race == "Freeze")
        Snowflake(c, cx, cy, r, color);
    else if (race == "Splash")
        Burst(c, cx, cy, r, color);
    else if (race == "Break")
        Crack(c, cx, cy, r, color);
    else
        c.Circle(cx, cy, r * 0.5f, Paint::Flat(color));
}

}  // namespace

// The fewer corners a polygon has, the less area it covers at a given radius, so the angular
// shapes get a larger one and don't look small beside the round tower.
std::vector<Vec2> UnitArt::RaceShape(std::string_view race, float cx, float cy, float r) {
    if (race == "Poison") return Canvas::RegularPolygon(cx, cy, r * 1.05f, 6, 30);
    if (race == "Freeze") return Canvas::RegularPolygon(cx, cy, r * 1.22f, 4, 0);
    if (race == "Splash") return Canvas::RegularPolygon(cx, cy, r * 1.12f, 4, 45);
    // A triangle reaches twice as far from its centre to a corner as to the opposite side, so it
    // is moved down to look balanced around cy.
    if (race == "Break") return Canvas::RegularPolygon(cx, cy + r * 0.18f, r * 1.3f, 3, 0);
    // Forty corners pass for a circle. Tower also tells a round body by its having more than 8
    // points, so the number must stay above that.
    return Canvas::RegularPolygon(cx, cy, r, 40, 0);  // SingleTarget: round
}

void UnitArt::Tower(Canvas& c, std::string_view race, int tier) {
    // Out of range tiers are drawn as the nearest real one, 0 as 1 and 9 as 4, which also bounds
    // the row of pips.
    tier = std::clamp(tier, 1, 4);
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    // The body sits a little above the middle, making room for the shadow and the pips.
    float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f - S * 0.03f;
    float r = S * 0.33f;
    float outline = std::max(1.5f, S * 0.04f);
    Color col = RaceColor(race);
    // Ground shadow, then the glow that marks the highest tier.
    c.Ellipse(cx, cy + S * 0.36f, S * 0.33f, S * 0.09f, Paint::Blur(kShadow, S * 0.05f));
    // The glow goes under the body and is wider than it, so it shows as a halo.
    if (tier == 4) c.Circle(cx, cy, r * 1.45f, Paint::Blur(Alpha(Lighter(col, 0.3f), 0.55f), S * 0.12f));
    auto shape = RaceShape(race, cx, cy, r);
    // The round body has no corners to soften, and rounding it would just make it larger.
    float round = race == "SingleTarget" ? 0 : S * 0.035f;
    Body(c, shape, col, outline, round);
    // Tier 2 and up: an inset of the same shape.
    if (tier >= 2) {
        auto inner = Scaled(shape, cx, cy, 0.7f);
        c.Polygon(inner, Paint::Flat(Alpha(kInk, 0.35f)), round * 0.7f + outline * 0.5f);
        // The gradient runs the other way from the body's, dark at the top, so the inset looks
        // sunk into it.
        c.Polygon(inner, Paint::Gradient(Darker(col, 0.05f), Lighter(col, 0.15f)), round * 0.7f);
    }
    // Tier 3 and up: gold studs on the corners (round towers get four).
    if (tier >= 3) {
        std::vector<Vec2> studs;
        // Tells the round body from the angular ones, which have 3, 4 or 6 points. A stud on each
        // of its forty points would make a solid gold ring.
        if (shape.size() > 8) {
            for (int i = 0; i < 4; ++i) {
                // Places the four studs on the diagonals, clear of the crown at the top and the
                // pips at the bottom.
                float a = kPi / 4 + kPi / 2 * i;
                studs.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
            }
        } else {
            studs = shape;
        }
        // The studs of an angular tower sit on the shape's own points, so they follow a change in
        // RaceShape without further work.
        for (auto p : studs) {
            c.Circle(p.x, p.y, S * 0.055f + outline * 0.6f, Paint::Flat(kInk));
            c.Circle(p.x, p.y, S * 0.055f, Paint::Gradient(Lighter(kGold, 0.3f), kGoldDark));
        }
    }
    // From tier 2 the emblem shrinks from 0.55 to 0.48 of r, so it fits inside the inset.
    Emblem(c, race, cx, cy, r * (tier >= 2 ? 0.48f : 0.55f), Alpha(kWhite, 0.92f));
    // Gloss on the upper left.
    c.Ellipse(cx - r * 0.35f, cy - r * 0.55f, r * 0.35f, r * 0.16f,
              Paint::Blur(Alpha(kWhite, 0.35f), S * 0.02f));
    // Tier 4: a crown above the body.
    if (tier == 4) {
        // The crown's base comes to 0.92 * r above cy, so on a round tower it overlaps the body's
        // upper edge instead of floating over it.
        float top = cy - r * 1.1f;
        std::vector<Vec2> crown{{cx - r * 0.45f, top + r * 0.18f}, {cx - r * 0.5f, top - r * 0.3f},
                                {cx - r * 0.22f, top - r * 0.08f}, {cx, top - r * 0.42f},
                                {cx + r * 0.22f, top - r * 0.08f}, {cx + r * 0.5f, top - r * 0.3f},
                                {cx + r * 0.45f, top + r * 0.18f}};
        c.Polygon(crown, Paint::Flat(kInk), outline * 0.8f);
        c.Polygon(crown, Paint::Gradient(Lighter(kGold, 0.35f), kGoldDark));
    }
    // One pip per tier on a small plate at the bottom, left of the merge badge, so the tier reads
    // at a glance.
    float pip = S * 0.03f, gap = S * 0.085f;
    // Measured from the canvas's middle, not from the raised cy, so the plate stays near the
    // bottom edge.
    float y = c.Height() / 2.0f + S * 0.41f;
    // The plate grows with the tier but keeps its centre at 0.1 of S left of the middle. At S 100
    // and tier 3 it is 29.5 wide and starts at 25.25, and the pips stand at 31.5, 40 and 48.5.
    float plateW = tier * gap + S * 0.04f, plateH = S * 0.095f, left = cx - S * 0.1f - plateW / 2;
    c.RoundRect(left, y - plateH / 2, plateW, plateH, plateH / 2, Paint::Flat(Alpha(kInk, 0.85f)));
    for (int i = 0; i < tier; ++i) {
        float x = left + S * 0.02f + gap * (i + 0.5f);
        c.Circle(x, y, pip, Paint::Flat(tier == 4 ? kGold : kWhite));
    }
}

// Feet come before the body, which covers their upper parts, and the face comes last. Boss relies
// on the body's place and size, so moving the head or eyes here means changing the copied numbers
// there.
void UnitArt::Enemy(Canvas& c, std::string_view type) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    float outline = std::max(1.5f, S * 0.045f);
    Color col = EnemyColor(type);
    c.Ellipse(cx, cy + S * 0.38f, S * 0.3f, S * 0.08f, Paint::Blur(kShadow, S * 0.04f));
    // Feet
    for (float s : {-1.0f, 1.0f}) {
        c.Ellipse(cx + s * S * 0.17f, cy + S * 0.33f, S * 0.11f + outline, S * 0.07f + outline,
                  Paint::Flat(kInk));
        c.Ellipse(cx + s * S * 0.17f, cy + S * 0.33f, S * 0.11f, S * 0.07f, Paint::Flat(Darker(col, 0.3f)));
    }
    // At S 100 the body is 74 by 68 and its upper left corner is at 13, 13 on a square canvas. The
    // face below is placed relative to it.
    float bw = S * 0.74f, bh = S * 0.68f, bx = cx - bw / 2, by = cy - bh / 2 - S * 0.03f;
    c.RoundRect(bx - outline, by - outline, bw + 2 * outline, bh + 2 * outline, bw * 0.5f, Paint::Flat(kInk));
    c.RoundRect(bx, by, bw, bh, bw * 0.46f, Paint::Gradient(Lighter(col, 0.2f), Darker(col, 0.2f)));
    // A lighter, half transparent patch low on the body makes the belly.
    c.Ellipse(cx, by + bh * 0.72f, bw * 0.3f, bh * 0.18f, Paint::Flat(Alpha(Lighter(col, 0.45f), 0.7f)));
    // Eyes
    float ey = by + bh * 0.38f;
    for (float s : {-1.0f, 1.0f}) {
        float ex = cx + s * bw * 0.19f;
        c.Circle(ex, ey, S * 0.1f + outline * 0.6f, Paint::Flat(kInk));
        c.Circle(ex, ey, S * 0.1f, Paint::Flat(kWhite));
        // The pupil's shift isn't mirrored by s, so both eyes look the same way, slightly right
        // and down. The glint sits on the pupil's upper left side.
        c.Circle(ex + S * 0.02f, ey + S * 0.015f, S * 0.05f, Paint::Flat(kInk));
        c.Circle(ex + S * 0.005f, ey - S * 0.02f, S * 0.018f, Paint::Flat(kWhite));
    }
    c.Ellipse(cx - bw * 0.22f, by + bh * 0.14f, bw * 0.16f, bh * 0.07f,
              Paint::Blur(Alpha(kWhite, 0.4f), S * 0.02f));
    // Just this type gets the plates. They come after the body because they lie over its upper
    // edge.
    if (type == "Shield") {
        // Armour plates on the head.
        c.RoundRect(cx - bw * 0.36f, by - outline * 0.5f, bw * 0.72f, bh * 0.2f, bh * 0.1f,
                    Paint::Flat(kInk));
        c.RoundRect(cx - bw * 0.33f, by + outline * 0.2f, bw * 0.66f, bh * 0.14f, bh * 0.07f,
                    Paint::Gradient(Hex(0xe8eef4), Hex(0x7d8ea0)));
    }
}

namespace {

// The point at the bottom reaches 1.15 * sr below cy while the top edge is 0.95 * sr above it, so
// cy is not the middle of the shape's height.
void Shield(Canvas& c, float cx, float cy, float sr, float outline) {
    std::vector<Vec2> sh{{cx - sr, cy - sr * 0.95f},
                         {cx + sr, cy - sr * 0.95f},
                         {cx + sr, cy + sr * 0.1f},
                         {cx, cy + sr * 1.15f},
                         {cx - sr, cy + sr * 0.1f}};
    c.Polygon(sh, Paint::Flat(kInk), outline + sr * 0.08f);
    c.Polygon(sh, Paint::Gradient(Hex(0xf2f6fa), Hex(0x7d8ea0)), sr * 0.08f);
    auto inner = sh;
    // The blue field is the same outline shrunk to 0.62 about cx, cy, which leaves an even looking
    // metal border.
    for (auto& p : inner) p = {cx + (p.x - cx) * 0.62f, cy + (p.y - cy) * 0.62f};
    c.Polygon(inner, Paint::Gradient(Hex(0x5fa8e8), Hex(0x2f5f9e)), sr * 0.05f);
    c.Ellipse(cx - sr * 0.35f, cy - sr * 0.55f, sr * 0.3f, sr * 0.14f, Paint::Flat(Alpha(kWhite, 0.6f)));
}

}  // namespace

void UnitArt::ShieldPlate(Canvas& c) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float sr = S * 0.4f;
    // Raising the centre by 0.1 * sr evens out the shield's longer lower half, so it reaches 1.05
    // * sr both ways. On a canvas of 100, sr is 40 and the shield runs from 8 to 92, before its
    // outline.
    Shield(c, c.Width() / 2.0f, c.Height() / 2.0f - sr * 0.1f, sr, std::max(1.5f, S * 0.05f));
}

// The block stretches with the canvas, while its margin, corners and edge follow the shorter side.
// Its fill is about half transparent, so what it is drawn over stays visible.
void UnitArt::Ice(Canvas& c) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float S = std::min(w, h), m = S * 0.06f;
    c.RoundRect(m, m, w - 2 * m, h - 2 * m, S * 0.16f,
                Paint::Gradient(Hex(0xd8f4ff, 0.55f), Hex(0x6cc8f0, 0.6f)));
    c.RoundRectOutline(m, m, w - 2 * m, h - 2 * m, S * 0.16f, std::max(1.5f, S * 0.04f),
                       Paint::Flat(Hex(0xffffff, 0.8f)));
    c.Polygon({{w * 0.22f, h * 0.2f}, {w * 0.42f, h * 0.2f}, {w * 0.2f, h * 0.55f}},
              Paint::Flat(Alpha(kWhite, 0.55f)));
    c.Stroke({{w * 0.62f, h * 0.72f}, {w * 0.78f, h * 0.56f}}, S * 0.025f, Paint::Flat(Alpha(kWhite, 0.7f)));
}

void UnitArt::SlowRings(Canvas& c) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    // The flat rings lie low, at 0.78 of the height, as if on the ground. The white dots below
    // circle a higher centre, at 0.45.
    float cx = c.Width() / 2.0f, cy = c.Height() * 0.78f;
    Color col = RaceColor("Freeze");
    c.Ellipse(cx, cy, S * 0.45f, S * 0.14f, Paint::Flat(Alpha(col, 0.35f)));
    c.Ellipse(cx, cy, S * 0.36f, S * 0.1f, Paint::Flat(Alpha(Lighter(col, 0.4f), 0.5f)));
    for (int i = 0; i < 5; ++i) {
        // The dots are 72 degrees apart. The added 0.4 turns the ring of dots a little, so it
        // doesn't look lined up with the axes.
        float a = kPi * 2 * i / 5 + 0.4f;
        c.Circle(cx + std::cos(a) * S * 0.36f, c.Height() * 0.45f + std::sin(a) * S * 0.3f, S * 0.035f,
                 Paint::Flat(Alpha(kWhite, 0.9f)));
    }
}

void UnitArt::PoisonBubbles(Canvas& c) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    Color col = RaceColor("Poison");
    // Each row is a bubble: its x and y from the middle and its radius, as fractions of S. With S
    // 100 the first has its centre 28 left and 30 up, and radius 9.
    const float bubbles[][3] = {{-0.28f, -0.3f, 0.09f},
                                {0.22f, -0.36f, 0.07f},
                                {0.34f, -0.05f, 0.06f},
                                {-0.36f, 0.05f, 0.05f},
                                {0.05f, -0.46f, 0.05f}};
    for (auto& b : bubbles) {
        c.Circle(cx + b[0] * S, cy + b[1] * S, b[2] * S, Paint::Flat(Alpha(Lighter(col, 0.2f), 0.8f)));
        c.Ring(cx + b[0] * S, cy + b[1] * S, b[2] * S, std::max(1.0f, S * 0.015f),
               Paint::Flat(Alpha(Darker(col, 0.4f), 0.9f)));
        // The glint moves up and left by 0.3 of the bubble's own radius and is as large as that,
        // so it stays inside whatever the bubble's size.
        c.Circle(cx + (b[0] - b[2] * 0.3f) * S, cy + (b[1] - b[2] * 0.3f) * S, b[2] * S * 0.3f,
                 Paint::Flat(Alpha(kWhite, 0.8f)));
    }
}

void UnitArt::HitBurst(Canvas& c) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    c.Circle(cx, cy, S * 0.3f, Paint::Blur(Hex(0xfff3b0, 0.8f), S * 0.15f));
    c.Polygon(Canvas::Star(cx, cy, S * 0.45f, S * 0.16f, 8, 10), Paint::Flat(Hex(0xffffff, 0.9f)));
    // The gold star is turned 22 degrees further than the white one, nearly half of the 45 between
    // spikes, so its points fall into the white star's gaps.
    c.Polygon(Canvas::Star(cx, cy, S * 0.3f, S * 0.12f, 8, 32), Paint::Flat(Hex(0xffd23f, 0.95f)));
}

void UnitArt::UpgradeGlow(Canvas& c) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    c.Circle(cx, cy, S * 0.42f, Paint::Blur(Hex(0xfff0a0, 0.55f), S * 0.12f));
    c.Ring(cx, cy, S * 0.4f, std::max(2.0f, S * 0.035f), Paint::Flat(Hex(0xffe066, 0.9f)));
    for (int i = 0; i < 6; ++i) {
        // Six sparkles, 60 degrees apart, have their centres on the ring's own radius of 0.4 of S.
        // Changing the ring's radius means changing theirs.
        float a = kPi * 2 * i / 6;
        c.Polygon(
            Canvas::Star(cx + std::cos(a) * S * 0.4f, cy + std::sin(a) * S * 0.4f, S * 0.07f, S * 0.025f, 4),
            Paint::Flat(kWhite));
    }
}

void UnitArt::Boss(Canvas& c) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float cx = c.Width() / 2.0f;
    float outline = std::max(2.0f, S * 0.035f);
    // Horns first, so the head covers their roots.
    for (float s : {-1.0f, 1.0f}) {
        // These heights count from the canvas's top, while Enemy places the head from the canvas's
        // middle. The two fit together as long as the canvas is not taller than it is wide.
        std::vector<Vec2> horn{
            {cx + s * S * 0.14f, S * 0.3f}, {cx + s * S * 0.42f, S * 0.06f}, {cx + s * S * 0.3f, S * 0.34f}};
        c.Polygon(horn, Paint::Flat(kInk), outline);
        c.Polygon(horn, Paint::Gradient(Hex(0xfff4dc), Hex(0xc9b48c)));
    }
    // Draws the shadow, feet, body and eyes over the horns. The brows and crown have to wait until
    // after it, or the head would cover them.
    Enemy(c, "Boss");
    // Angry brows and a crown.
    float by = c.Height() / 2.0f - S * 0.37f;
    // by and the 0.68 * 0.38 repeat Enemy's head top and eye line. At S 100 on a square canvas
    // they give 13 and about 38.8, and the brows go 13 above the eyes.
    float ey = by + S * 0.68f * 0.38f - S * 0.13f;
    // The outer end of a brow is higher than the inner one, so both slope down to the middle,
    // which gives the scowl.
    for (float s : {-1.0f, 1.0f})
        c.Stroke({{cx + s * S * 0.27f, ey - S * 0.04f}, {cx + s * S * 0.06f, ey + S * 0.03f}}, S * 0.03f,
                 Paint::Flat(kInk));
    // The crown's base ends 0.08 of S below the top of the head, so it sits on it and covers the
    // horns' ink where they meet.
    float top = by + S * 0.02f;
    std::vector<Vec2> crown{{cx - S * 0.16f, top + S * 0.06f}, {cx - S * 0.19f, top - S * 0.1f},
                            {cx - S * 0.08f, top - S * 0.02f}, {cx, top - S * 0.14f},
                            {cx + S * 0.08f, top - S * 0.02f}, {cx + S * 0.19f, top - S * 0.1f},
                            {cx + S * 0.16f, top + S * 0.06f}};
    c.Polygon(crown, Paint::Flat(kInk), outline * 0.8f);
    c.Polygon(crown, Paint::Gradient(Lighter(kGold, 0.35f), kGoldDark));
}

void UnitArt::Projectile(Canvas& c, std::string_view race) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    Color col = RaceColor(race);
    // A soft glow in the race's colour reaches well past the shot, whose own radius is 0.26 of S.
    c.Circle(cx, cy, S * 0.45f, Paint::Blur(Alpha(col, 0.6f), S * 0.25f));
    float r = S * 0.26f;
    if (race == "Freeze") {
        auto shard = Canvas::RegularPolygon(cx, cy, r * 1.4f, 4, 0);
        c.Polygon(shard, Paint::Flat(kInk), S * 0.04f);
        c.Polygon(shard, Paint::Gradient(kWhite, col));
    } else if (race == "Poison") {
        c.Circle(cx, cy, r + S * 0.05f, Paint::Flat(kInk));
        // Droplet draws no outline of its own, so the ink disc before it serves as one. At S 100
        // the disc has radius 31 and the drop reaches about 30.9 from the centre, so its tip just
        // fits.
        Droplet(c, cx, cy, r * 0.95f, Lighter(col, 0.2f));
    } else if (race == "Splash") {
        c.Circle(cx, cy, r + S * 0.05f, Paint::Flat(kInk));
        c.Circle(cx, cy, r, Paint::Gradient(Lighter(col, 0.3f), Darker(col, 0.3f)));
        // The small gold dot straddles the ball's upper right edge, like a lit fuse.
        c.Circle(cx + r * 0.5f, cy - r * 0.8f, r * 0.3f, Paint::Flat(kGold));
    } else if (race == "Break") {
        auto spike = Canvas::RegularPolygon(cx, cy, r * 1.4f, 3, 0);
        c.Polygon(spike, Paint::Flat(kInk), S * 0.04f);
        c.Polygon(spike, Paint::Gradient(Lighter(col, 0.4f), col));
    } else {
        // Round shot for SingleTarget and for races that aren't known.
        c.Circle(cx, cy, r + S * 0.05f, Paint::Flat(kInk));
        c.Circle(cx, cy, r, Paint::Gradient(kWhite, col));
    }
}

void UnitArt::Trap(Canvas& c, std::string_view kind) {
    std::string k(kind);
    // A lower case copy makes the search below ignore case. The character is taken as unsigned
    // because tolower is undefined for negative values other than EOF.
    std::transform(k.begin(), k.end(), k.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    Color col = Hex(0xb562e8);
    // Looks for words inside the name, and the first match wins, so a name holding both "ice" and
    // "fire" gets the Freeze colour. "freez" catches freeze and freezing alike. With no match the
    // purple stays.
    if (k.find("poison") != std::string::npos || k.find("acid") != std::string::npos)
        col = RaceColor("Poison");
    else if (k.find("freez") != std::string::npos || k.find("ice") != std::string::npos)
        col = RaceColor("Freeze");
    else if (k.find("splash") != std::string::npos || k.find("fire") != std::string::npos)
        col = Hex(0xff7a2e);
    else if (k.find("break") != std::string::npos)
        col = RaceColor("Break");
    else if (k.find("single") != std::string::npos)
        col = RaceColor("SingleTarget");
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    // The blurred disc and both rings are partly transparent, so the ground shows through the
    // marked area.
    c.Circle(cx, cy, S * 0.46f, Paint::Blur(Alpha(col, 0.35f), S * 0.06f));
    c.Ring(cx, cy, S * 0.44f, std::max(2.0f, S * 0.04f), Paint::Flat(Alpha(Lighter(col, 0.3f), 0.9f)));
    c.Ring(cx, cy, S * 0.3f, std::max(1.0f, S * 0.02f), Paint::Flat(Alpha(Lighter(col, 0.5f), 0.5f)));
}

void UnitArt::Acid(Canvas& c) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    Color col = Hex(0x9be13c);
    // Each row is a blob's x and y from the middle and its radius, as fractions of S. The first is
    // the body of the puddle and the last two are separate small splashes.
    const float blobs[][3] = {{0, 0, 0.3f},          {-0.22f, -0.12f, 0.16f}, {0.24f, -0.08f, 0.15f},
                              {0.12f, 0.2f, 0.14f},  {-0.18f, 0.2f, 0.12f},   {0.34f, 0.22f, 0.07f},
                              {-0.36f, 0.02f, 0.07f}};
    // Two passes over the blobs: dark ones at full size, then light ones at 0.8 of it. Drawing a
    // blob's dark and light together would lay its dark edge over the neighbour before it, and the
    // puddle would fall apart into discs.
    for (auto& b : blobs)
        c.Circle(cx + b[0] * S, cy + b[1] * S, b[2] * S, Paint::Flat(Alpha(Darker(col, 0.3f), 0.75f)));
    for (auto& b : blobs)
        c.Circle(cx + b[0] * S, cy + b[1] * S, b[2] * S * 0.8f, Paint::Flat(Alpha(col, 0.8f)));
    c.Circle(cx - S * 0.08f, cy - S * 0.08f, S * 0.07f, Paint::Flat(Alpha(kWhite, 0.5f)));
}

}  // namespace bv
