#include "backend/sdl/TutorialArt.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "backend/sdl/Palette.h"
#include "backend/sdl/UiArt.h"
#include "backend/sdl/UnitArt.h"

namespace bv {

using namespace palette;

namespace {

constexpr float kPi = 3.14159265f;

// Signed distance to a rounded box centred at (cx, cy) with half sizes (hw, hh): negative inside.
float RoundBoxDistance(float x, float y, float cx, float cy, float hw, float hh, float r) {
    float qx = std::abs(x - cx) - (hw - r), qy = std::abs(y - cy) - (hh - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// The hand is drawn in its own frame, the finger pointing straight up from the tip at (0, 0), one
// unit about half a finger wide; the frame tilts it to point up and to the left.
struct HandFrame {
    Vec2 tip;
    float scale, cosA, sinA;
    Vec2 operator()(float x, float y) const {
        return {tip.x + scale * (x * cosA + y * sinA), tip.y + scale * (-x * sinA + y * cosA)};
    }
    std::vector<Vec2> Line(Vec2 a, Vec2 b) const { return {(*this)(a.x, a.y), (*this)(b.x, b.y)}; }
    // A box with rounded corners, inset by the radius and grown back by Polygon.
    std::vector<Vec2> Box(float x0, float y0, float x1, float y1, float r) const {
        return {(*this)(x0 + r, y0 + r), (*this)(x1 - r, y0 + r), (*this)(x1 - r, y1 - r),
                (*this)(x0 + r, y1 - r)};
    }
};

struct Capsule {
    Vec2 a, b;
    float halfWidth;
};

// The curled fingers, the little finger first: each one lower than its neighbour towards the index.
constexpr Capsule kCurled[] = {{{3.05f, 3.2f}, {3.05f, 3.7f}, 0.48f},
                               {{2.15f, 2.8f}, {2.15f, 3.5f}, 0.53f},
                               {{1.12f, 2.5f}, {1.12f, 3.3f}, 0.56f}};
constexpr Capsule kIndex{{0, 0.58f}, {0, 3.4f}, 0.58f};
constexpr Capsule kThumb{{0.3f, 4.2f}, {-0.85f, 2.75f}, 0.52f};
// The palm and the glove's cuff: x0, y0, x1, y1, corner radius.
constexpr float kPalm[] = {-0.58f, 2.7f, 3.55f, 5.7f, 1.0f};
constexpr float kCuff[] = {-0.35f, 5.35f, 3.45f, 6.55f, 0.35f};
// How far the hand reaches right and down of its tip, in its own units (tilted, with the outline).
constexpr float kReach = 7.1f;

}  // namespace

void TutorialArt::Hand(Canvas& c, bool pressed) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    const float tilt = 25 * kPi / 180;
    // Pressed, the hand shrinks towards its tip, as a finger pushing down on glass.
    float scale = S / 2 / kReach * (pressed ? kPressedHand : 1.0f);
    HandFrame f{{c.Width() / 2.0f, c.Height() / 2.0f}, scale, std::cos(tilt), std::sin(tilt)};
    float o = std::max(1.5f, scale * 0.32f);
    Color glove = pressed ? Hex(0xdfe3ea) : Hex(0xffffff);
    Color gloveShade = pressed ? Hex(0xb0b8c6) : Hex(0xd5dbe6);
    Color cuff = pressed ? Darker(Hex(0x3d6fb6), 0.2f) : Hex(0x3d6fb6);
    Paint skin = Paint::Gradient(glove, gloveShade);
    Paint ink = Paint::Flat(kInk);

    auto capsule = [&](const HandFrame& at, const Capsule& k, float grow, const Paint& paint) {
        c.Stroke(at.Line(k.a, k.b), k.halfWidth * scale + grow, paint);
    };
    auto box = [&](const HandFrame& at, const float* b, float grow, const Paint& paint) {
        c.Polygon(at.Box(b[0], b[1], b[2], b[3], b[4]), paint, b[4] * scale + grow);
    };
    auto silhouette = [&](const HandFrame& at, float grow, const Paint& paint) {
        box(at, kPalm, grow, paint);
        box(at, kCuff, grow, paint);
        for (const Capsule& k : kCurled) capsule(at, k, grow, paint);
        capsule(at, kIndex, grow, paint);
        capsule(at, kThumb, grow, paint);
    };
    // A hovering hand casts its shadow down and to the right; a pressing one sits on it.
    float lift = pressed ? 0.2f : 0.6f;
    HandFrame shadow = f;
    shadow.tip = {f.tip.x + lift * scale, f.tip.y + lift * 1.3f * scale};
    silhouette(shadow, 0, Paint::Blur(Alpha(kInk, pressed ? 0.4f : 0.25f), scale * 0.5f));
    silhouette(f, o, ink);
    // The index finger rises out of the palm without a seam; the curled fingers and the thumb lie
    // over it, each outlined so the knuckles read apart.
    capsule(f, kIndex, 0, Paint::Flat(glove));
    box(f, kPalm, 0, skin);
    for (const Capsule& k : kCurled) {
        capsule(f, k, o * 0.7f, ink);
        capsule(f, k, 0, skin);
    }
    capsule(f, kThumb, o * 0.7f, ink);
    capsule(f, kThumb, 0, skin);
    // The glove's seams on the back of the hand; the pressed glove, greyer, shows a gloss along the
    // finger (on the white one it would not show).
    for (float x : {1.1f, 2.15f})
        c.Stroke(f.Line({x, 4.3f}, {x, 5.0f}), std::max(0.6f, scale * 0.09f), Paint::Flat(Alpha(kInk, 0.3f)));
    if (pressed)
        c.Stroke(f.Line({-0.22f, 0.9f}, {-0.22f, 2.2f}), std::max(0.8f, scale * 0.14f),
                 Paint::Flat(Alpha(kWhite, 0.45f)));
    box(f, kCuff, o, ink);
    box(f, kCuff, 0, Paint::Gradient(Lighter(cuff, 0.2f), Darker(cuff, 0.15f)));
    c.Stroke(f.Line({kCuff[0] + 0.4f, kCuff[1] + 0.35f}, {kCuff[2] - 0.4f, kCuff[1] + 0.35f}),
             std::max(0.6f, scale * 0.1f), Paint::Flat(Alpha(kWhite, 0.45f)));
}

void TutorialArt::Ripple(Canvas& c) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    float w = std::max(2.0f, S * 0.08f);
    // A dark halo under the white ring, so it shows on the cream buttons as on the grass.
    c.Ring(cx, cy, S * 0.4f, w * 2.2f, Paint::Blur(Alpha(kInk, 0.35f), w));
    c.Ring(cx, cy, S * 0.4f, w, Paint::Flat(Alpha(kWhite, 0.95f)));
    c.Circle(cx, cy, S * 0.36f, Paint::Blur(Alpha(kWhite, 0.25f), S * 0.1f));
}

void TutorialArt::ShadeAroundSpot(Canvas& c, Color shade, float feather) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float hw = std::max(0.5f, w / 2 - feather), hh = std::max(0.5f, h / 2 - feather);
    float r = SpotRadius(2 * hw, 2 * hh);
    // Coverage grows from none at the lit box's edge to full by the last row and column of pixels
    // (whose centres lie half a pixel inside the canvas), so the piece meets the flat shade around it
    // without a lighter seam.
    float ramp = std::max(1.0f, feather - 0.5f);
    c.Fill(
        0, 0, w, h,
        [=](float x, float y) { return ramp / 2 - RoundBoxDistance(x, y, w / 2, h / 2, hw, hh, r); },
        Paint::Blur(Opaque(shade), ramp), true);
}

void TutorialArt::SpotGlow(Canvas& c, Color color, float unit) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float inset = unit * 0.1f;
    Color light = Opaque(color);
    c.RoundRect(inset, inset, w - 2 * inset, h - 2 * inset, SpotRadius(w, h),
                Paint::Blur(Alpha(light, 0.3f), unit * 0.3f));
    c.RoundRectOutline(inset, inset, w - 2 * inset, h - 2 * inset, SpotRadius(w, h), unit * 0.12f,
                       Paint::Blur(light, unit * 0.12f));
}

void TutorialArt::HighlightRing(Canvas& c, float unit) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float inset = unit * 0.12f;
    float bw = w - 2 * inset, bh = h - 2 * inset, r = SpotRadius(bw, bh);
    c.RoundRectOutline(inset, inset, bw, bh, r, unit * 0.2f, Paint::Blur(Alpha(kGold, 0.7f), unit * 0.1f));
    c.RoundRectOutline(inset, inset, bw, bh, r, std::max(2.0f, unit * 0.075f), Paint::Flat(Hex(0xffe58a)));
    c.RoundRectOutline(inset, inset, bw, bh, r, std::max(1.0f, unit * 0.025f), Paint::Flat(kWhite));
}

void TutorialArt::CaptionBack(Canvas& c) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float pad = std::max(2.0f, std::min(w, h) * 0.06f);
    float r = std::min(h - 2 * pad, w - 2 * pad) * 0.32f;
    c.RoundRect(pad, pad * 1.7f, w - 2 * pad, h - 2 * pad, r, Paint::Blur(Alpha(kInk, 0.5f), pad));
    c.RoundRect(pad, pad, w - 2 * pad, h - 2 * pad, r,
                Paint::Gradient(Alpha(Hex(0x2a2350), 0.92f), Alpha(Hex(0x1c1630), 0.92f)));
    float rim = std::max(1.5f, pad * 0.35f);
    c.RoundRectOutline(pad + rim, pad + rim, w - 2 * pad - 2 * rim, h - 2 * pad - 2 * rim, r - rim, rim,
                       Paint::Flat(Alpha(kGold, 0.85f)));
}

void TutorialArt::FirePosition(Canvas& c) {
    int S = std::min(c.Width(), c.Height());
    int x0 = (c.Width() - S) / 2, y0 = (c.Height() - S) / 2;
    Canvas slot(S, S);
    UiArt::Slot(slot, "fire", {1, 1, 1, 1});
    c.Draw(slot, x0, y0);
    int t = static_cast<int>(S * 0.66f);
    Canvas tower(t, t);
    UnitArt::Tower(tower, "SingleTarget", 2);
    c.Draw(tower, x0 + (S - t) / 2, y0 + (S - t) / 2 - S / 20);
    // Sparkles: the position has just opened.
    float s = static_cast<float>(S);
    for (auto [x, y, k] : {std::tuple{0.14f, 0.18f, 1.0f}, {0.86f, 0.28f, 0.75f}, {0.8f, 0.84f, 0.6f}}) {
        float cx = x0 + s * x, cy = y0 + s * y, r = s * 0.09f * k;
        c.Polygon(Canvas::Star(cx, cy, r, r * 0.32f, 4), Paint::Flat(kInk), std::max(1.0f, s * 0.012f));
        c.Polygon(Canvas::Star(cx, cy, r, r * 0.32f, 4), Paint::Flat(Hex(0xfff2a8)));
    }
}

void TutorialArt::Reminder(Canvas& c) {
    // Laid out on a strip 3 heights wide, centred in the canvas whatever its shape.
    float W = static_cast<float>(c.Width()), H = static_cast<float>(c.Height());
    float u = std::min(H, W / 3);
    float left = (W - 3 * u) / 2, top = (H - u) / 2;
    float o = std::max(1.5f, u * 0.035f);
    auto tower = [&](float cx, float cy, float size, int tier) {
        int n = std::max(2, static_cast<int>(std::lround(size)));
        Canvas t(n, n);
        UnitArt::Tower(t, "SingleTarget", tier);
        c.Draw(t, static_cast<int>(std::lround(cx - n / 2.0f)), static_cast<int>(std::lround(cy - n / 2.0f)));
    };
    float small = u * 0.6f, cy = top + u * 0.55f;
    tower(left + u * 0.34f, cy, small, 1);
    tower(left + u * 1.14f, cy, small, 1);
    // The plus between the pair.
    float px = left + u * 0.74f, arm = u * 0.1f;
    auto plus = [&](float grow, Color col) {
        c.Stroke({{px - arm, cy}, {px + arm, cy}}, u * 0.035f + grow, Paint::Flat(col));
        c.Stroke({{px, cy - arm}, {px, cy + arm}}, u * 0.035f + grow, Paint::Flat(col));
    };
    plus(o, kInk);
    plus(0, kWhite);
    // The arrow to the merged tower.
    float ax0 = left + u * 1.55f, ax1 = left + u * 2.05f, ah = u * 0.1f;
    std::vector<Vec2> arrow{{ax0, cy - ah * 0.55f},
                            {ax1 - ah * 1.4f, cy - ah * 0.55f},
                            {ax1 - ah * 1.4f, cy - ah * 1.5f},
                            {ax1, cy},
                            {ax1 - ah * 1.4f, cy + ah * 1.5f},
                            {ax1 - ah * 1.4f, cy + ah * 0.55f},
                            {ax0, cy + ah * 0.55f}};
    c.Polygon(arrow, Paint::Flat(kInk), o);
    c.Polygon(arrow, Paint::Gradient(Lighter(kGold, 0.3f), kGoldDark));
    float bx = left + u * 2.5f;
    c.Circle(bx, cy - u * 0.04f, u * 0.42f, Paint::Blur(Alpha(Hex(0xfff0a0), 0.7f), u * 0.12f));
    tower(bx, cy - u * 0.04f, u * 0.92f, 2);
    for (int i = 0; i < 3; ++i) {
        float a = -kPi / 2 + (i - 1) * 0.9f;
        float sx = bx + std::cos(a) * u * 0.46f, sy = cy - u * 0.04f + std::sin(a) * u * 0.46f;
        c.Polygon(Canvas::Star(sx, sy, u * 0.06f, u * 0.02f, 4), Paint::Flat(kWhite));
    }
}

}  // namespace bv
