/*
 * Paints cards, their badges and a set of icons onto a canvas the caller has sized. Paint is the
 * way in: it matches the style string, passes the rest of a prefixed style on as a rarity or icon
 * name, and returns false for one it does not know, before anything is drawn. Sizes are mostly
 * shares of the canvas's shorter side, with pixel minimums so that outlines survive on small
 * pictures. Pictures build up from back to front, typically shadow, ink silhouette, coloured shape
 * and highlights, so the order of the calls matters. The canvas is not cleared first.
 */
#include "backend/sdl/CardArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>

#include "backend/sdl/Palette.h"

namespace bv {

using namespace palette;

namespace {

constexpr float kPi = 3.14159265f;

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Signed distance to a rounded box given by its corners, negative inside. The radius is clamped
// here, so callers may pass any. For a box from 0 to 20 with r = 2, the centre gives -10. Clamp01
// of the negated value is a mask that rises from 0 on the edge to 1 one pixel inside.
float BoxSdf(float px, float py, float x0, float y0, float x1, float y1, float r) {
    float hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    r = std::clamp(r, 0.0f, std::min(hw, hh));
    float qx = std::abs(px - (x0 + hw)) - (hw - r), qy = std::abs(py - (y0 + hh)) - (hh - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Paints a colour with a coverage of its own at every pixel (0..1): glows and rays.
template <class F>
void Field(Canvas& c, Color color, F alpha) {
    // Fill computes coverage as 0.5 - d with this paint, so a distance of 0.5 - alpha yields alpha
    // itself: 0.3 becomes d = 0.2 and comes back as 0.3. The whole canvas is visited, so the
    // function passed in must return 0 wherever nothing should show.
    c.Fill(
        0, 0, static_cast<float>(c.Width()), static_cast<float>(c.Height()),
        [&](float x, float y) { return 0.5f - alpha(x, y); }, Paint::Flat(color), true);
}

// Three tones of one rarity: frames run from light to dark, while base tints the picture panel and
// the rays.
struct Rarity {
    Color light, base, dark;
    int rank;  // 0 common .. 3 legendary: rarer cards get more ornament
};

// Matches the exact spelling, capitals included. An empty result lets Back and Glow give up before
// they touch the canvas.
std::optional<Rarity> RarityOf(std::string_view name) {
    if (name == "Common") return Rarity{Hex(0xc8d6e6), Hex(0x8aa0ba), Hex(0x4c6280), 0};
    if (name == "Rare") return Rarity{Hex(0x8cd0ff), Hex(0x3d8fe8), Hex(0x1d4fa8), 1};
    if (name == "Epic") return Rarity{Hex(0xe0a8ff), Hex(0xa455e6), Hex(0x5e229e), 2};
    if (name == "Legendary") return Rarity{Hex(0xffe58a), Hex(0xffa72e), Hex(0xc9560c), 3};
    return std::nullopt;
}

// The card's outline, shared by its back and the shade laid over it so the two match exactly.
struct CardShape {
    // S is the shorter side of the whole canvas, margin included, and serves as the unit for other
    // measures; r is the corner radius.
    float x, y, w, h, r, S;
};
CardShape CardOf(const Canvas& c) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // A 200 by 300 canvas gives S = 200 and m = 4, so the card is 192 by 292 at (4,4) with corners
    // of 20.
    float S = std::min(w, h), m = S * 0.02f;
    return {m, m, w - 2 * m, h - 2 * m, S * 0.1f, S};
}

// The colour tints only the halo; the star stays white. The halo is full out to 0.45 r and fades
// to nothing at 1.35 r, so leave that much room around a sparkle.
void Sparkle(Canvas& c, float x, float y, float r, Color color) {
    c.Circle(x, y, r * 0.9f, Paint::Blur(Alpha(color, 0.45f), r * 0.9f));
    c.Polygon(Canvas::Star(x, y, r, r * 0.22f, 4), Paint::Flat(Alpha(kWhite, 0.95f)));
}

// The larger ink disc goes first and remains visible as a rim 0.4 r wide. The highlight sits up
// and to the left.
void Stud(Canvas& c, float x, float y, float r, Color light, Color dark) {
    c.Circle(x, y, r * 1.4f, Paint::Flat(kInk));
    c.Circle(x, y, r, Paint::Gradient(Lighter(light, 0.5f), dark));
    c.Circle(x - r * 0.3f, y - r * 0.3f, r * 0.3f, Paint::Flat(Alpha(kWhite, 0.8f)));
}

// A cut gem like the HUD's, in a box of side `size` centred at (cx, cy), turned by `deg`.
void GemAt(Canvas& c, float cx, float cy, float size, float deg = 0) {
    // Corners are given in a unit box, moved so that its middle is the origin, scaled, then
    // turned. With y down, a positive angle turns clockwise. At size 100 the right corner (0.98,
    // 0.4) lies at (48, -10) from the centre before the turn.
    float a = deg * kPi / 180, ca = std::cos(a), sa = std::sin(a);
    auto map = [&](std::initializer_list<Vec2> pts) {
        std::vector<Vec2> out;
        for (auto p : pts) {
            float x = (p.x - 0.5f) * size, y = (p.y - 0.5f) * size;
            out.push_back({cx + x * ca - y * sa, cy + x * sa + y * ca});
        }
        return out;
    };
    float o = std::max(1.5f, size * 0.05f);
    auto outline = map({{0.25f, 0.12f}, {0.75f, 0.12f}, {0.98f, 0.4f}, {0.5f, 0.95f}, {0.02f, 0.4f}});
    // The ink is the same outline grown by o, so once the gradient covers the middle a rim of that
    // width is left.
    c.Polygon(outline, Paint::Flat(kInk), o);
    c.Polygon(outline, Paint::Gradient(Hex(0x7ff0ff), Hex(0x2f6df0)));
    // The facets: a lighter crown above the widest line at 0.4, a shaded lower right and a bright
    // triangle in the crown. They turn with the gem, while the gradient beneath keeps running down
    // the screen.
    c.Polygon(map({{0.25f, 0.12f}, {0.75f, 0.12f}, {0.98f, 0.4f}, {0.02f, 0.4f}}),
              Paint::Flat(Alpha(kWhite, 0.35f)));
    c.Polygon(map({{0.5f, 0.4f}, {0.98f, 0.4f}, {0.5f, 0.95f}}), Paint::Flat(Alpha(Hex(0x1b3a9a), 0.35f)));
    c.Polygon(map({{0.32f, 0.4f}, {0.5f, 0.12f}, {0.68f, 0.4f}}), Paint::Flat(Alpha(kWhite, 0.35f)));
    auto glint = map({{0.3f, 0.26f}});
    c.Circle(glint[0].x, glint[0].y, size * 0.05f, Paint::Flat(Alpha(kWhite, 0.9f)));
}

// Maps 0..1 coordinates onto a square on the canvas, so the icons can be laid out without knowing
// its size.
struct Unit {
    float x, y, S;  // the square's corner and side
    float X(float u) const { return x + u * S; }
    float Y(float v) const { return y + v * S; }
    Vec2 P(float u, float v) const { return {X(u), Y(v)}; }
};
// The margin is a share of the shorter side, and the square is centred along the longer one. On
// 100 by 200 with margin 0.04 the side is 92 and the corner is at (4,54).
Unit UnitSquare(const Canvas& c, float margin) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float inner = S * (1 - 2 * margin);
    return {(c.Width() - inner) / 2, (c.Height() - inner) / 2, inner};
}

// Gems (x, y, size, turn in degrees) over a heap of small ones when `heap` is its half width.
void Gems(Canvas& c, std::initializer_list<std::array<float, 4>> gems, float sparkle, float heap = 0) {
    Unit u = UnitSquare(c, 0.04f);
    float o = std::max(1.5f, u.S * 0.035f);
    c.Ellipse(u.X(0.5f), u.Y(0.93f), u.S * 0.42f, u.S * 0.06f, Paint::Blur(kShadow, u.S * 0.04f));
    if (heap > 0) {
        std::vector<Vec2> mound;
        for (int i = 0; i <= 20; ++i) {
            // Walks half an ellipse from the left foot over the top to the right foot; the polygon
            // closes itself along the base. With heap = 0.46 the feet are at 0.04 and 0.96 and the
            // top is at 0.9 - 0.46 * 0.55 = 0.647.
            float a = kPi * i / 20;
            mound.push_back(u.P(0.5f - std::cos(a) * heap, 0.9f - std::sin(a) * heap * 0.55f));
        }
        // Both layers are rounded by 0.02 of the side, so the ink shows as a rim of exactly o.
        c.Polygon(mound, Paint::Flat(kInk), o + u.S * 0.02f);
        c.Polygon(mound, Paint::Gradient(Hex(0x5cc4ff), Hex(0x1f3f9e)), u.S * 0.02f);
        const float chips[][2] = {
            {0.2f, 0.84f}, {0.34f, 0.78f}, {0.5f, 0.86f}, {0.63f, 0.76f}, {0.8f, 0.83f}};
        // The chip's own x sets its turn, so the triangles do not line up: 0.2 gives 18 degrees
        // and 0.8 gives 72.
        for (auto& ch : chips)
            c.Polygon(Canvas::RegularPolygon(u.X(ch[0]), u.Y(ch[1]), u.S * 0.035f, 3, ch[0] * 90),
                      Paint::Flat(Alpha(kWhite, 0.45f)));
    }
    // The list order is the stacking order, so gems meant to be in front come last.
    for (auto& g : gems) GemAt(c, u.X(g[0]), u.Y(g[1]), u.S * g[2], g[3]);
    if (sparkle > 0) {
        Sparkle(c, u.X(0.82f), u.Y(0.16f), u.S * sparkle, Hex(0x9ff4ff));
        Sparkle(c, u.X(0.14f), u.Y(0.34f), u.S * sparkle * 0.6f, Hex(0x9ff4ff));
    }
}

void TowerSpot(Canvas& c) {
    Unit u = UnitSquare(c, 0.06f);
    float o = std::max(1.5f, u.S * 0.045f), r = u.S * 0.2f;
    // The shadow ends at 1.0 while the plate ends at 0.94, so it shows below the plate.
    c.RoundRect(u.X(0), u.Y(0.04f), u.S, u.S * 0.96f, r, Paint::Blur(kShadow, u.S * 0.04f));
    c.RoundRect(u.X(0), u.Y(0), u.S, u.S * 0.94f, r, Paint::Flat(kInk));
    // Taking o off the radius as well as the sides keeps the ink rim even around the corners.
    c.RoundRect(u.X(0) + o, u.Y(0) + o, u.S - 2 * o, u.S * 0.94f - 2 * o, r - o,
                Paint::Gradient(Hex(0x2f5d86), Hex(0x163049)));
    float rim = std::max(1.0f, u.S * 0.03f);
    c.RoundRectOutline(u.X(0) + 2.2f * o, u.Y(0) + 2.2f * o, u.S - 4.4f * o, u.S * 0.94f - 4.4f * o,
                       r - 2 * o, rim, Paint::Flat(Alpha(Hex(0xbfe3ff), 0.55f)));
    // The plus, green like everything that adds to the board.
    float cx = u.X(0.5f), cy = u.Y(0.47f), arm = u.S * 0.25f, half = u.S * 0.085f;
    // One outline of twelve points rather than two crossed bars, so neither the ink nor the
    // gradient has a seam in the middle.
    std::vector<Vec2> plus{{cx - half, cy - arm}, {cx + half, cy - arm}, {cx + half, cy - half},
                           {cx + arm, cy - half}, {cx + arm, cy + half}, {cx + half, cy + half},
                           {cx + half, cy + arm}, {cx - half, cy + arm}, {cx - half, cy + half},
                           {cx - arm, cy + half}, {cx - arm, cy - half}, {cx - half, cy - half}};
    float round = half * 0.3f;
    c.Polygon(plus, Paint::Flat(kInk), round + o);
    c.Polygon(plus, Paint::Gradient(Hex(0xa6f56e), Hex(0x2f9e3a)), round);
    c.RoundRect(cx - half * 0.6f, cy - arm + half * 0.2f, half * 0.45f, arm * 0.8f, half * 0.22f,
                Paint::Flat(Alpha(kWhite, 0.4f)));
}

// A new tower being forged: a little keep, the hammer coming down on it and the sparks flying.
void TowerSpawner(Canvas& c) {
    Unit u = UnitSquare(c, 0.04f);
    float o = std::max(1.5f, u.S * 0.045f);
    c.Ellipse(u.X(0.4f), u.Y(0.94f), u.S * 0.3f, u.S * 0.05f, Paint::Blur(kShadow, u.S * 0.03f));
    // The flag first, its pole behind the battlements.
    c.Stroke({u.P(0.19f, 0.3f), u.P(0.19f, 0.06f)}, u.S * 0.016f + o * 0.6f, Paint::Flat(kInk));
    // The same line is drawn thinner over its ink, leaving a rim of 0.6 o along both sides.
    c.Stroke({u.P(0.19f, 0.3f), u.P(0.19f, 0.06f)}, u.S * 0.016f, Paint::Flat(Hex(0x8a5326)));
    std::vector<Vec2> flag{u.P(0.2f, 0.06f), u.P(0.4f, 0.11f), u.P(0.2f, 0.17f)};
    c.Polygon(flag, Paint::Flat(kInk), o * 0.8f);
    c.Polygon(flag, Paint::Gradient(Lighter(RaceColor("SingleTarget"), 0.2f), Hex(0xe0641a)));
    Paint stone = Paint::Gradient(Hex(0xdfe6ee), Hex(0x7d8ca0));
    // The wall widens from 0.36 at the top to 0.44 at the foot. Its upper end lies under the
    // battlements, which reach down to 0.46.
    std::vector<Vec2> body{u.P(0.22f, 0.42f), u.P(0.58f, 0.42f), u.P(0.62f, 0.92f), u.P(0.18f, 0.92f)};
    std::vector<Vec2> top{u.P(0.14f, 0.27f), u.P(0.24f, 0.27f), u.P(0.24f, 0.33f), u.P(0.35f, 0.33f),
                          u.P(0.35f, 0.27f), u.P(0.45f, 0.27f), u.P(0.45f, 0.33f), u.P(0.56f, 0.33f),
                          u.P(0.56f, 0.27f), u.P(0.66f, 0.27f), u.P(0.66f, 0.46f), u.P(0.14f, 0.46f)};
    float round = u.S * 0.012f;
    // Both silhouettes are inked before either is filled with stone. Finishing the wall first
    // would put a full ink line across it where the battlements overlap; the thinner, translucent
    // stroke further down marks that joint instead.
    c.Polygon(body, Paint::Flat(kInk), round + o);
    c.Polygon(top, Paint::Flat(kInk), round + o);
    c.Polygon(body, stone, round);
    c.Polygon(top, Paint::Gradient(Hex(0xf2f6fa), Hex(0xa3b1c2)), round);
    c.Stroke({u.P(0.16f, 0.46f), u.P(0.64f, 0.46f)}, std::max(1.0f, u.S * 0.012f),
             Paint::Flat(Alpha(kInk, 0.6f)));
    // Courses of stone and the door.
    Paint joint = Paint::Flat(Alpha(Hex(0x4a5868), 0.5f));
    float jw = std::max(0.75f, u.S * 0.008f);
    // The first entry names std::tuple so that the list has a type; the others can then be plain
    // braces.
    for (auto [v, x0, x1] : {std::tuple{0.58f, 0.21f, 0.59f}, {0.72f, 0.2f, 0.6f}})
        c.Stroke({u.P(x0, v), u.P(x1, v)}, jw, joint);
    // These upright joints run between the courses and the battlements' lower edge, shifted
    // sideways from row to row as in laid stone.
    for (auto [x, v0, v1] : {std::tuple{0.33f, 0.46f, 0.58f}, {0.48f, 0.58f, 0.72f}, {0.3f, 0.72f, 0.8f}})
        c.Stroke({u.P(x, v0), u.P(x, v1)}, jw, joint);
    // The radius is half the door's width, so its top becomes a full arch.
    c.RoundRect(u.X(0.33f) - o * 0.6f, u.Y(0.76f) - o * 0.6f, u.S * 0.14f + 1.2f * o, u.S * 0.17f + o,
                u.S * 0.07f + o * 0.6f, Paint::Flat(kInk));
    c.RoundRect(u.X(0.33f), u.Y(0.76f), u.S * 0.14f, u.S * 0.17f, u.S * 0.07f,
                Paint::Gradient(Hex(0x8a5326), Hex(0x4a2a12)));
    c.Polygon({u.P(0.24f, 0.47f), u.P(0.3f, 0.47f), u.P(0.27f, 0.88f), u.P(0.22f, 0.88f)},
              Paint::Flat(Alpha(kWhite, 0.25f)));
    // The hammer, coming down on the battlements.
    float a = -38 * kPi / 180, ca = std::cos(a), sa = std::sin(a);
    // The hammer is laid out upright around this point and turned anticlockwise as a whole, so its
    // parts stay together if the angle changes. The handle's far end, (0, 0.4), lands near (0.97,
    // 0.58) of the square, below and to the right of the head.
    Vec2 pivot = u.P(0.72f, 0.26f);
    auto at = [&](float x, float y) {
        return Vec2{pivot.x + (x * ca - y * sa) * u.S, pivot.y + (x * sa + y * ca) * u.S};
    };
    auto rect = [&](float x0, float y0, float x1, float y1) {
        return std::vector<Vec2>{at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
    };
    auto handle = rect(-0.032f, 0, 0.032f, 0.4f);
    c.Polygon(handle, Paint::Flat(kInk), o + u.S * 0.015f);
    c.Polygon(handle, Paint::Gradient(Hex(0xe0a86c), Hex(0x8a5326)), u.S * 0.015f);
    // Painted after the handle, whose upper end it covers: the handle starts at 0 and the head
    // reaches down to 0.06.
    auto head = rect(-0.17f, -0.1f, 0.17f, 0.06f);
    c.Polygon(head, Paint::Flat(kInk), o + u.S * 0.02f);
    c.Polygon(head, Paint::Gradient(Hex(0x9aa6b4), Hex(0x3a4350)), u.S * 0.02f);
    c.Polygon(rect(-0.15f, -0.085f, 0.15f, -0.045f), Paint::Flat(Alpha(kWhite, 0.55f)), u.S * 0.01f);
    c.Polygon(rect(-0.19f, -0.1f, -0.15f, 0.06f), Paint::Flat(Alpha(kWhite, 0.3f)), u.S * 0.012f);
    // The sparks go last so that they lie over both the wall and the hammer.
    Sparkle(c, u.X(0.62f), u.Y(0.47f), u.S * 0.075f, kGold);
    Sparkle(c, u.X(0.8f), u.Y(0.55f), u.S * 0.05f, kGold);
    Sparkle(c, u.X(0.7f), u.Y(0.62f), u.S * 0.035f, kGold);
}

// A gold padlock about (cx, cy): its shackle reaches 1.25 u above, its shadow 1.5 u below.
void Padlock(Canvas& c, float cx, float cy, float u, float o) {
    c.Ellipse(cx, cy + u * 1.25f, u * 1.1f, u * 0.22f, Paint::Blur(Alpha(kInk, 0.6f), u * 0.2f));
    // The shackle, then the body over its feet.
    std::vector<Vec2> arc;
    // With y down, angles from pi to 2 pi trace the upper half, from left to right.
    for (int i = 0; i <= 24; ++i) {
        float a = kPi + kPi * i / 24;
        arc.push_back({cx + std::cos(a) * u * 0.62f, cy - u * 0.35f + std::sin(a) * u * 0.7f});
    }
    // The straight legs are added at both ends of the list to keep the points in drawing order.
    // They reach 0.1 u below the centre, past the body's top at -0.2 u, so the body hides their
    // round ends.
    arc.insert(arc.begin(), {cx - u * 0.62f, cy + u * 0.1f});
    arc.push_back({cx + u * 0.62f, cy + u * 0.1f});
    c.Stroke(arc, u * 0.2f + o, Paint::Flat(kInk));
    c.Stroke(arc, u * 0.2f, Paint::Gradient(Hex(0xf4f7fa), Hex(0x8e9aa8)));
    c.Stroke({{cx - u * 0.72f, cy - u * 0.45f}, {cx - u * 0.68f, cy - u * 0.75f}}, u * 0.05f,
             Paint::Flat(Alpha(kWhite, 0.7f)));
    c.RoundRect(cx - u - o, cy - u * 0.2f - o, 2 * u + 2 * o, u * 1.4f + 2 * o, u * 0.3f + o,
                Paint::Flat(kInk));
    c.RoundRect(cx - u, cy - u * 0.2f, 2 * u, u * 1.4f, u * 0.3f,
                Paint::Gradient(Hex(0xffe27a), Hex(0xd98a1a)));
    c.RoundRect(cx - u * 0.8f, cy - u * 0.1f, u * 1.6f, u * 0.3f, u * 0.15f,
                Paint::Flat(Alpha(kWhite, 0.35f)));
    // The keyhole is a disc and a slot that widens from 0.2 u to 0.28 u. The slot starts inside
    // the disc, so the two read as one hole.
    c.Circle(cx, cy + u * 0.4f, u * 0.2f, Paint::Flat(Hex(0x5a3208)));
    c.Polygon({{cx - u * 0.1f, cy + u * 0.45f},
               {cx + u * 0.1f, cy + u * 0.45f},
               {cx + u * 0.14f, cy + u * 0.85f},
               {cx - u * 0.14f, cy + u * 0.85f}},
              Paint::Flat(Hex(0x5a3208)), u * 0.02f);
}

}  // namespace

// Works from the frame inwards: the frame and its sheen, the picture's panel, the text band, then
// ornament by rank. The caller's picture and text are expected on top, so the panel and the band
// are left dark.
bool CardArt::Back(Canvas& c, std::string_view rarity) {
    auto look = RarityOf(rarity);
    if (!look) return false;
    const Rarity& k = *look;
    CardShape s = CardOf(c);
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float S = s.S, o = std::max(1.5f, S * 0.03f);
    c.RoundRect(s.x, s.y, s.w, s.h, s.r, Paint::Flat(kInk));
    c.RoundRect(s.x + o, s.y + o, s.w - 2 * o, s.h - 2 * o, s.r - o, Paint::Gradient(k.light, k.dark));
    // A sheen across the frame, as on polished metal.
    float fx0 = s.x + o, fy0 = s.y + o, fx1 = s.x + s.w - o, fy1 = s.y + s.h - o, fr = s.r - o;
    Field(c, kWhite, [=](float x, float y) {
        // Keeps the sheen inside the frame, off the ink rim.
        float inside = Clamp01(-BoxSdf(x, y, fx0, fy0, fx1, fy1, fr));
        // t runs from 0 at the top left corner to 1 at the bottom right, so lines of equal t slant
        // across the card.
        float t = (x + y * 0.7f) / (w + h * 0.7f);
        // The streak is strongest at t = 0.3, with 0.22, and gone 0.09 to either side; at t =
        // 0.345 it is down to 0.11.
        return inside * 0.22f * Clamp01(1 - std::abs(t - 0.3f) / 0.09f);
    });
    c.RoundRectOutline(s.x + 1.8f * o, s.y + 1.8f * o, s.w - 3.6f * o, s.h - 3.6f * o, s.r - 1.8f * o,
                       std::max(1.0f, S * 0.012f), Paint::Flat(Alpha(kWhite, 0.35f)));
    // The picture's panel: dark, with a light in its middle so the picture stands out.
    float p = S * 0.095f, px0 = p, px1 = w - p, py0 = p, py1 = h * 0.62f, pr = S * 0.06f;
    // A slightly larger dark box behind the panel leaves an edge of 0.8 o around it; the band
    // below is framed the same way.
    c.RoundRect(px0 - o * 0.8f, py0 - o * 0.8f, px1 - px0 + 1.6f * o, py1 - py0 + 1.6f * o, pr + o * 0.8f,
                Paint::Flat(Alpha(kInk, 0.85f)));
    Color deep = Mix(Darker(k.base, 0.55f), Hex(0x16243a), 0.3f);
    c.RoundRect(px0, py0, px1 - px0, py1 - py0, pr, Paint::Gradient(deep, Darker(k.dark, 0.6f)));
    float lx = w / 2, ly = (py0 + py1) / 2, lr = (px1 - px0) * 0.55f;
    Field(c, Lighter(k.base, 0.25f), [=](float x, float y) {
        float inside = Clamp01(-BoxSdf(x, y, px0, py0, px1, py1, pr));
        float d = std::hypot(x - lx, (y - ly) * 0.9f) / lr;
        // Squaring makes the light fall off quickly: 0.5 in the middle, 0.125 halfway out. At the
        // panel's sides d is about 0.91, so less than 0.01 is left and no edge shows.
        return inside * 0.5f * Clamp01(1 - d) * Clamp01(1 - d);
    });
    // A shade along the panel's top edge, as if it were set into the frame.
    c.RoundRect(px0, py0, px1 - px0, S * 0.05f, pr, Paint::Gradient(Alpha(kInk, 0.45f), Alpha(kInk, 0)));
    // The band of the level text.
    float by0 = h * 0.775f, by1 = h - p * 0.95f, br = (by1 - by0) * 0.35f;
    // On a 200 by 300 card the picture ends at 186 and the band runs from 232.5 to about 282. The
    // gap between them is where the side gems go.
    c.RoundRect(px0 - o * 0.8f, by0 - o * 0.8f, px1 - px0 + 1.6f * o, by1 - by0 + 1.6f * o, br + o * 0.8f,
                Paint::Flat(Alpha(kInk, 0.85f)));
    c.RoundRect(px0, by0, px1 - px0, by1 - by0, br,
                Paint::Gradient(Darker(k.dark, 0.45f), Darker(k.dark, 0.2f)));
    // Starts and ends br inside the band, which keeps the strip clear of the rounded corners.
    c.RoundRect(px0 + br, by0 + (by1 - by0) * 0.1f, px1 - px0 - 2 * br, (by1 - by0) * 0.22f, br * 0.4f,
                Paint::Flat(Alpha(kWhite, 0.12f)));
    // Rarer cards get studs in their corners, then pieces in the picture's corners and gems.
    Color trim = k.rank == 3 ? kGold : k.light;
    // The rank tests add up: Common gets nothing, Rare the studs, Epic also the corner pieces and
    // side gems. Legendary has those too, with gold trim, red gems and a sparkle.
    if (k.rank >= 1) {
        float sr = S * 0.028f, in = S * 0.05f;
        for (float x : {in + s.x, w - in - s.x})
            for (float y : {in + s.y, h - in - s.y}) Stud(c, x, y, sr, trim, k.dark);
    }
    if (k.rank >= 2) {
        float arm = S * 0.13f, in = S * 0.006f;
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                // sx and sy pick the corner, and subtracting sx * arm moves towards the middle
                // from either side: on the left sx is -1, so x grows. The triangle's right angle
                // sits in the panel's corner.
                float x = sx < 0 ? px0 + in : px1 - in, y = sy < 0 ? py0 + in : py1 - in;
                std::vector<Vec2> corner{{x, y}, {x - sx * arm, y}, {x, y - sy * arm}};
                c.Polygon(corner, Paint::Flat(Alpha(kInk, 0.8f)), o * 0.5f + S * 0.01f);
                c.Polygon(corner, Paint::Gradient(Lighter(trim, 0.3f), Darker(trim, 0.15f)), S * 0.01f);
                c.Circle(x - sx * arm * 0.3f, y - sy * arm * 0.3f, S * 0.012f,
                         Paint::Flat(Alpha(kWhite, 0.8f)));
            }
        // A gem set in each side of the frame, between the picture and the band: the card's title
        // is written over the top of the picture and its bar lies in the band.
        float gr = S * 0.05f, gy = (py1 + by0) / 2;
        // The gems are centred on the line of the picture's side edges, so they reach into the
        // frame.
        for (float gx : {p, w - p}) {
            auto diamond = Canvas::RegularPolygon(gx, gy, gr * 1.35f, 4, 0);
            // Narrows the square to three quarters of its width about its own centre, leaving the
            // height alone.
            for (auto& v : diamond) v.x = gx + (v.x - gx) * 0.75f;
            c.Polygon(diamond, Paint::Flat(kInk), o * 0.8f);
            if (k.rank == 3)
                c.Polygon(diamond, Paint::Gradient(Hex(0xff9a8a), Hex(0xc0142e)));
            else
                c.Polygon(diamond, Paint::Gradient(Lighter(k.light, 0.5f), k.dark));
            // The corners run top, right, bottom, left. Points 0 and 1 with the centre make the
            // lit upper right facet, and points 2 and 3 the shaded lower left one.
            c.Polygon({diamond[0], diamond[1], {gx, gy}}, Paint::Flat(Alpha(kWhite, 0.45f)));
            c.Polygon({diamond[2], diamond[3], {gx, gy}}, Paint::Flat(Alpha(kInk, 0.25f)));
        }
    }
    if (k.rank == 3) Sparkle(c, px0 + S * 0.05f, py1 - S * 0.05f, S * 0.05f, kGold);
    return true;
}

bool CardArt::Glow(Canvas& c, std::string_view rarity) {
    auto look = RarityOf(rarity);
    if (!look) return false;
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float cx = w / 2, cy = h / 2, R = std::min(w, h) / 2;
    // Long rays and short ones between them, over a soft halo; nothing reaches the rim.
    Field(c, look->base, [=](float x, float y) {
        // r is 0 in the middle and 1 at half the shorter side, so the glow stays round on an
        // oblong canvas.
        float dx = x - cx, dy = y - cy, r = std::hypot(dx, dy) / R;
        // Also a guard for the pow below, where 1 - r would be negative and give NaN.
        if (r >= 1) return 0.0f;
        float t = std::atan2(dy, dx);
        // cos(6t) peaks six times a turn, 60 degrees apart. The negative half is cut off and the
        // power narrows what remains into rays.
        float longRays = std::pow(std::max(0.0f, std::cos(6 * t)), 6.0f) * std::pow(1 - r, 1.4f);
        // Adding pi moves these peaks 30 degrees, midway between the long rays. The higher power
        // makes them thinner, and they end at 0.72 of the radius.
        float shortRays =
            std::pow(std::max(0.0f, std::cos(6 * t + kPi)), 10.0f) * std::pow(Clamp01(1 - r / 0.72f), 1.5f);
        float halo = std::pow(Clamp01(1 - r / 0.85f), 2.2f);
        // The parts add up to more than 1 near the middle, 0.9 + 0.85 at the very centre, so the
        // sum is capped.
        return Clamp01(0.9f * longRays + 0.7f * shortRays + 0.85f * halo);
    });
    // A paler core over the rays, fading out at half the radius.
    Field(c, Lighter(look->light, 0.5f), [=](float x, float y) {
        float r = std::hypot(x - cx, y - cy) / R;
        return 0.85f * std::pow(Clamp01(1 - r / 0.5f), 1.6f);
    });
    const float sparkles[][3] = {{-0.55f, -0.38f, 0.05f}, {0.6f, -0.22f, 0.04f}, {0.42f, 0.55f, 0.045f},
                                 {-0.38f, 0.6f, 0.035f},  {0.1f, -0.7f, 0.035f}, {-0.7f, 0.12f, 0.03f}};
    // Places are shares of R and the size is doubled: 0.05 gives a star of 0.1 R. Even with their
    // halos they stay within about 0.82 R.
    for (auto& s : sparkles) Sparkle(c, cx + s[0] * R, cy + s[1] * R, s[2] * R * 2, look->light);
    return true;
}

// Shades what is already on the canvas or stands as an overlay; either way its canvas must have
// the card back's proportions for the outlines to meet.
void CardArt::Locked(Canvas& c) {
    CardShape s = CardOf(c);
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.RoundRect(s.x, s.y, s.w, s.h, s.r, Paint::Flat(Alpha(Hex(0x0c0a18), 0.62f)));
    // On a 200 by 300 card u is 40 and the centre is at 126, so the lock's shadow ends at 186,
    // level with the foot of the picture's panel.
    Padlock(c, w / 2, h * 0.42f, s.S * 0.2f, std::max(1.5f, s.S * 0.03f));
}

void CardArt::LockIcon(Canvas& c) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float S = std::min(w, h), u = S * 0.33f;
    // The lock reaches further down than up, so it is raised by about half the difference. With S
    // = 100, u is 33 and it spans roughly 4.8 to 95.5 before the ink, which nearly fills the icon.
    Padlock(c, w / 2, h / 2 - u * 0.12f, u, std::max(1.5f, S * 0.045f));
}

void CardArt::NewBadge(Canvas& c) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float S = std::min(w, h), cx = w / 2, cy = h / 2, R = S * 0.46f;
    float o = std::max(1.5f, S * 0.045f);
    c.Circle(cx, cy + S * 0.03f, R * 0.95f, Paint::Blur(kShadow, S * 0.05f));
    // The tips stop at R - o because the ink then grows the star by o, bringing it out to R. With
    // S = 100 that is 41.5 + 4.5 = 46.
    auto burst = Canvas::Star(cx, cy, R - o, R * 0.74f, 16, 6);
    c.Polygon(burst, Paint::Flat(kInk), o);
    c.Polygon(burst, Paint::Gradient(Hex(0xff6a3d), Hex(0xd8163a)));
    // Three discs of falling size, so the larger two remain visible as rings around the red
    // middle.
    c.Circle(cx, cy, R * 0.66f, Paint::Flat(Alpha(Hex(0x8a0a24), 0.5f)));
    c.Circle(cx, cy, R * 0.6f, Paint::Gradient(Hex(0xffe066), Hex(0xff9a1f)));
    c.Circle(cx, cy, R * 0.47f, Paint::Gradient(Hex(0xff5a3a), Hex(0xe01e3c)));
    c.Ellipse(cx, cy - R * 0.24f, R * 0.3f, R * 0.12f, Paint::Blur(Alpha(kWhite, 0.3f), S * 0.025f));
    Sparkle(c, cx + R * 0.66f, cy - R * 0.66f, S * 0.13f, Hex(0xfff3b0));
}

void CardArt::UpgradeArrow(Canvas& c) {
    Unit u = UnitSquare(c, 0.06f);
    float o = std::max(1.5f, u.S * 0.06f), round = u.S * 0.04f;
    std::vector<Vec2> arrow{u.P(0.5f, 0.04f),  u.P(0.94f, 0.5f), u.P(0.68f, 0.5f), u.P(0.68f, 0.94f),
                            u.P(0.32f, 0.94f), u.P(0.32f, 0.5f), u.P(0.06f, 0.5f)};
    // The shadow has the same size and place as the ink, so only its blurred edge shows, evenly on
    // every side.
    c.Polygon(arrow, Paint::Blur(kShadow, u.S * 0.04f), round + o);
    c.Polygon(arrow, Paint::Flat(kInk), round + o);
    c.Polygon(arrow, Paint::Gradient(Hex(0xa6f56e), Hex(0x1f8a34)), round);
    // Lights the left half of the arrow's head; the strip after it does the same for the shaft.
    c.Polygon({u.P(0.5f, 0.1f), u.P(0.5f, 0.46f), u.P(0.17f, 0.46f)}, Paint::Flat(Alpha(kWhite, 0.35f)),
              round * 0.5f);
    c.Polygon({u.P(0.36f, 0.52f), u.P(0.47f, 0.52f), u.P(0.47f, 0.88f), u.P(0.36f, 0.88f)},
              Paint::Flat(Alpha(kWhite, 0.25f)), round * 0.5f);
}

// Measured by the height rather than the shorter side, so the ends stay half circles however long
// the bar is.
void CardArt::FullBar(Canvas& c, Color color) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float o = std::max(1.0f, h * 0.16f), r = h / 2;
    Color base = Opaque(color);
    c.RoundRect(0, 0, w, h, r, Paint::Flat(Alpha(kInk, 0.9f)));
    c.RoundRect(o, o, w - 2 * o, h - 2 * o, r - o, Paint::Gradient(Lighter(base, 0.35f), Darker(base, 0.2f)));
    // Slanted stripes, faint, so a still bar still looks alive.
    float period = std::max(6.0f, h * 1.1f);
    Field(c, kWhite, [=](float x, float y) {
        float inside = Clamp01(-BoxSdf(x, y, o, o, w - o, h - o, r - o));
        // Depends on x + y, so the stripes lean at 45 degrees. t is the place within one period,
        // from 0 up to 1.
        float t = std::fmod(x + y + period * 100, period) / period;
        // A stripe fills the middle half of the period, and its edges blend over about two pixels
        // of x. With a period of 20, t = 0.25 gives 0.5 and t = 0.3 gives 1.
        float stripe = Clamp01((0.25f - std::abs(t - 0.5f)) * period * 0.5f + 0.5f);
        return inside * stripe * 0.16f;
    });
    // Bars under 8 pixels high go without the highlight, which would be a pixel or two thick
    // there.
    if (h >= 8)
        c.RoundRect(o + h * 0.3f, o + (h - 2 * o) * 0.12f, w - 2 * o - h * 0.6f, (h - 2 * o) * 0.3f, h * 0.1f,
                    Paint::Flat(Alpha(kWhite, 0.4f)));
}

// The gem icons differ only in the gems they list, the sparkle's size and the heap, which gem50
// alone asks for. An unknown name paints nothing.
bool CardArt::Icon(Canvas& c, std::string_view name) {
    if (name == "towerSpawner")
        TowerSpawner(c);
    else if (name == "towerSpot")
        TowerSpot(c);
    else if (name == "gem5")
        Gems(c, {{0.5f, 0.5f, 0.86f, 0}}, 0.1f);
    else if (name == "gem20")
        Gems(c, {{0.5f, 0.36f, 0.5f, 4}, {0.28f, 0.62f, 0.5f, -10}, {0.72f, 0.63f, 0.5f, 12}}, 0.08f);
    else if (name == "gem50")
        Gems(c,
             {{0.3f, 0.36f, 0.36f, -12},
              {0.7f, 0.35f, 0.36f, 12},
              {0.5f, 0.24f, 0.4f, 0},
              {0.22f, 0.6f, 0.38f, -8},
              {0.78f, 0.6f, 0.38f, 10},
              {0.5f, 0.56f, 0.44f, 2}},
             0.09f, 0.46f);
    else
        return false;
    return true;
}

bool CardArt::Paint(Canvas& c, std::string_view s) {
    // Gives what follows the prefix, or nothing when the style does not start with it. A style
    // shorter than the prefix simply fails the comparison.
    auto after = [&](std::string_view prefix) -> std::optional<std::string_view> {
        if (s.substr(0, prefix.size()) != prefix) return std::nullopt;
        return s.substr(prefix.size());
    };
    // A style with one of these prefixes is settled here: an unknown rarity returns false at once
    // instead of trying the names below.
    if (auto rarity = after("card/back/")) return Back(c, *rarity);
    if (auto rarity = after("card/glow/")) return Glow(c, *rarity);
    if (auto name = after("icon/")) return Icon(c, *name);
    if (s == "card/locked")
        Locked(c);
    else if (s == "card/lockIcon")
        LockIcon(c);
    else if (s == "card/new")
        NewBadge(c);
    else if (s == "ui/upgradeArrow")
        UpgradeArrow(c);
    else if (s == "ui/barGreen")
        FullBar(c, Hex(0x5fd34a));
    else if (s == "ui/barYellow")
        FullBar(c, Hex(0xffc93c));
    else
        return false;
    return true;
}

}  // namespace bv
