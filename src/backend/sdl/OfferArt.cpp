/*
 * Paints the "offer/" pictures from shapes of its own, icons from UiArt and the boss from UnitArt.
 * Paint strips the prefix and calls one painter, which takes its lengths mainly from the shorter
 * side, so a canvas that isn't square doesn't stretch the picture. Borrowed pictures are painted
 * on a small canvas and then copied into place, by Stamp for icons and by BossReduce for the boss.
 * AutoMerge, Attack2x and Energy2x start from the same Token and put their signs on top, so the
 * token has to come first.
 */
#include "backend/sdl/OfferArt.h"

#include <algorithm>
#include <cmath>

#include "backend/sdl/Palette.h"
#include "backend/sdl/UiArt.h"
#include "backend/sdl/UnitArt.h"

namespace bv {

using namespace palette;

namespace {

constexpr float kPi = 3.14159265f;

float Side(const Canvas& c) {
    return static_cast<float>(std::min(c.Width(), c.Height()));
}

// An icon of the screens painted at (x, y) (its top left) in a square of `size` pixels.
void Stamp(Canvas& c, std::string_view icon, float x, float y, float size) {
    // UiArt::Icon is given a canvas and no position, so the icon gets a square canvas of its own.
    // Size and position lose their fractions here, and the floor of 4 pixels keeps the piece from
    // being empty when the target is tiny.
    const int px = std::max(4, static_cast<int>(size));
    Canvas piece(px, px);
    UiArt::Icon(piece, icon);
    c.Draw(piece, static_cast<int>(x), static_cast<int>(y));
}

// A soft light behind a pack, so it reads as a prize.
void Glow(Canvas& c, Color color) {
    const float S = Side(c);
    c.Circle(c.Width() / 2.0f, c.Height() / 2.0f, S * 0.42f, Paint::Blur(Alpha(color, 0.55f), S * 0.16f));
}

void GemPack(Canvas& c) {
    // x0 and y0 are the corner of a centred square of side S, so the heap keeps its shape on a
    // wide or tall canvas.
    const float S = Side(c), x0 = (c.Width() - S) / 2, y0 = (c.Height() - S) / 2;
    Glow(c, Hex(0x7fd8ff));
    // A heap: three behind, two in front, the biggest in the middle.
    Stamp(c, "gem", x0 + S * 0.04f, y0 + S * 0.34f, S * 0.4f);
    Stamp(c, "gem", x0 + S * 0.56f, y0 + S * 0.34f, S * 0.4f);
    Stamp(c, "gem", x0 + S * 0.3f, y0 + S * 0.12f, S * 0.4f);
    Stamp(c, "gem", x0 + S * 0.16f, y0 + S * 0.5f, S * 0.36f);
    Stamp(c, "gem", x0 + S * 0.48f, y0 + S * 0.52f, S * 0.36f);
    // Stamped last so that it lies on top; 0.27 + 0.46 / 2 = 0.5 puts it on the middle line.
    Stamp(c, "gem", x0 + S * 0.27f, y0 + S * 0.3f, S * 0.46f);
}

void CoinPack(Canvas& c) {
    const float S = Side(c), x0 = (c.Width() - S) / 2, y0 = (c.Height() - S) / 2;
    Glow(c, Hex(0xffd86b));
    // Each coin is stamped 0.1 S above the last and overlaps it, as its square is 0.38 S: the tops
    // go 0.52, 0.42, 0.32, 0.22. The stack on the right is one coin lower.
    for (int i = 0; i < 4; ++i) Stamp(c, "coin", x0 + S * 0.08f, y0 + S * (0.52f - 0.1f * i), S * 0.38f);
    for (int i = 0; i < 3; ++i) Stamp(c, "coin", x0 + S * 0.54f, y0 + S * (0.52f - 0.1f * i), S * 0.38f);
    Stamp(c, "coin", x0 + S * 0.3f, y0 + S * 0.46f, S * 0.44f);
}

void EnergyPack(Canvas& c) {
    const float S = Side(c), cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    Glow(c, Hex(0xffe36b));
    // A battery-like canister with a bolt on it.
    const float w = S * 0.56f, h = S * 0.74f, x = cx - w / 2, y = cy - h / 2 + S * 0.04f;
    const float o = std::max(1.5f, S * 0.035f);
    // The cap goes before the body, which then hides the cap's lower end: it reaches 0.04 S below
    // y.
    c.RoundRect(x + w * 0.3f - o, y - S * 0.08f - o, w * 0.4f + 2 * o, S * 0.12f + 2 * o, S * 0.03f,
                Paint::Flat(kInk));
    c.RoundRect(x + w * 0.3f, y - S * 0.08f, w * 0.4f, S * 0.12f, S * 0.03f, Paint::Flat(Hex(0xc9d3de)));
    c.RoundRect(x - o, y - o, w + 2 * o, h + 2 * o, S * 0.1f, Paint::Flat(kInk));
    c.RoundRect(x, y, w, h, S * 0.09f, Paint::Gradient(Hex(0x4a6cf0), Hex(0x23338f)));
    c.RoundRect(x + w * 0.12f, y + h * 0.08f, w * 0.16f, h * 0.84f, S * 0.04f,
                Paint::Flat(Alpha(kWhite, 0.22f)));
    Stamp(c, "energy", cx - S * 0.24f, cy - S * 0.2f, S * 0.5f);
}

void Gift(Canvas& c) {
    const float S = Side(c), cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    const float o = std::max(1.5f, S * 0.045f);
    const float w = S * 0.78f, h = S * 0.5f, x = cx - w / 2, y = cy - S * 0.1f;
    // Box, lid, ribbon and bow.
    c.RoundRect(x - o, y - o, w + 2 * o, h + 2 * o, S * 0.06f, Paint::Flat(kInk));
    c.RoundRect(x, y, w, h, S * 0.05f, Paint::Gradient(Hex(0xff6fa6), Hex(0xc42d6a)));
    // The lid overlaps the box by 0.02 S so that no gap opens between them. On a square canvas the
    // lid spans 0.24 to 0.42 S and the box 0.4 to 0.9 S.
    const float lw = S * 0.88f, lh = S * 0.18f, lx = cx - lw / 2, ly = y - lh + S * 0.02f;
    c.RoundRect(lx - o, ly - o, lw + 2 * o, lh + 2 * o, S * 0.05f, Paint::Flat(kInk));
    c.RoundRect(lx, ly, lw, lh, S * 0.04f, Paint::Gradient(Hex(0xff8fbd), Hex(0xe0407f)));
    // The height leaves out the overlap of lid and box, so the ribbon ends level with the box:
    // 0.24 + 0.18 + 0.5 - 0.02 = 0.9.
    c.Rect(cx - S * 0.07f, ly, S * 0.14f, lh + h - S * 0.02f, Paint::Gradient(Hex(0xffe98a), Hex(0xf2b31c)));
    // side mirrors the points about cx, so one set of numbers gives both loops of the bow.
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Vec2> loop{{cx, ly + S * 0.02f},
                               {cx + side * S * 0.3f, ly - S * 0.2f},
                               {cx + side * S * 0.32f, ly - S * 0.02f}};
        c.Polygon(loop, Paint::Flat(kInk), o + S * 0.03f);
        c.Polygon(loop, Paint::Gradient(Hex(0xffe98a), Hex(0xf2b31c)), S * 0.03f);
    }
    // The knot follows the loops because it covers the point where both begin.
    c.Circle(cx, ly + S * 0.01f, S * 0.07f, Paint::Flat(kInk));
    c.Circle(cx, ly + S * 0.01f, S * 0.05f, Paint::Flat(Hex(0xffd23f)));
    c.Ellipse(x + w * 0.25f, y + h * 0.3f, w * 0.1f, h * 0.18f, Paint::Blur(Alpha(kWhite, 0.35f), S * 0.02f));
}

void Clock(Canvas& c) {
    const float S = Side(c), cx = c.Width() / 2.0f, cy = c.Height() / 2.0f, r = S * 0.44f;
    const float o = std::max(1.5f, S * 0.06f);
    c.Circle(cx, cy, r, Paint::Flat(kInk));
    c.Circle(cx, cy, r - o, Paint::Gradient(Hex(0xffffff), Hex(0xd8e2ee)));
    const float hw = std::max(1.0f, S * 0.05f);
    c.Stroke({{cx, cy}, {cx, cy - r * 0.62f}}, hw, Paint::Flat(kInk));
    c.Stroke({{cx, cy}, {cx + r * 0.45f, cy + r * 0.1f}}, hw, Paint::Flat(Hex(0xd23a32)));
    // The pin goes last and hides the joint where the two hands start.
    c.Circle(cx, cy, S * 0.06f, Paint::Flat(kInk));
}

// The badge of a booster: a round token in the booster's colour with its sign on it.
void Token(Canvas& c, Color light, Color dark) {
    // The token covers the middle of the canvas, so a booster paints its sign only after this
    // call.
    const float S = Side(c), cx = c.Width() / 2.0f, cy = c.Height() / 2.0f, r = S * 0.46f;
    const float o = std::max(1.5f, S * 0.045f);
    c.Circle(cx, cy, r, Paint::Flat(kInk));
    c.Circle(cx, cy, r - o, Paint::Gradient(light, dark));
    c.Ellipse(cx - r * 0.3f, cy - r * 0.45f, r * 0.4f, r * 0.18f,
              Paint::Blur(Alpha(kWhite, 0.4f), S * 0.03f));
}

void Times2(Canvas& c, float cx, float cy, float size) {
    // A small "×2" made of strokes (no letters in pictures).
    const float hw = std::max(1.0f, size * 0.09f);
    // (cx, cy) is the middle of the 2, not of the pair; the cross sits half a size to its left.
    // With size 30 and cx 78, the cross spans about 56 to 70 and the 2 about 71 to 85, not
    // counting the strokes' width.
    const float s = size * 0.22f;
    for (const auto& line :
         {std::vector<Vec2>{{cx - size * 0.5f - s, cy - s}, {cx - size * 0.5f + s, cy + s}},
          std::vector<Vec2>{{cx - size * 0.5f - s, cy + s}, {cx - size * 0.5f + s, cy - s}}}) {
        c.Stroke(line, hw + size * 0.05f, Paint::Flat(kInk));
        c.Stroke(line, hw, Paint::Flat(kWhite));
    }
    std::vector<Vec2> two{{cx - s, cy - s * 0.8f},
                          {cx, cy - s * 1.3f},
                          {cx + s, cy - s * 0.6f},
                          {cx - s, cy + s * 1.2f},
                          {cx + s * 1.1f, cy + s * 1.2f}};
    c.Stroke(two, hw + size * 0.05f, Paint::Flat(kInk));
    c.Stroke(two, hw, Paint::Flat(kWhite));
}

void AutoMerge(Canvas& c) {
    const float S = Side(c), cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    Token(c, Hex(0x8fe07a), Hex(0x2f8f46));
    // Two arrows meeting in the middle.
    const float hw = std::max(1.0f, S * 0.05f);
    for (float side : {-1.0f, 1.0f}) {
        // The shaft ends at 0.08 S, inside the head that runs from 0.02 to 0.16 S, so the two join
        // without a gap.
        std::vector<Vec2> shaft{{cx + side * S * 0.3f, cy - S * 0.18f}, {cx + side * S * 0.08f, cy}};
        std::vector<Vec2> head{{cx + side * S * 0.02f, cy},
                               {cx + side * S * 0.16f, cy - S * 0.1f},
                               {cx + side * S * 0.16f, cy + S * 0.1f}};
        c.Stroke(shaft, hw + S * 0.03f, Paint::Flat(kInk));
        c.Stroke(shaft, hw, Paint::Flat(kWhite));
        c.Polygon(head, Paint::Flat(kInk), S * 0.03f);
        c.Polygon(head, Paint::Flat(kWhite));
    }
    c.Circle(cx, cy + S * 0.2f, S * 0.08f, Paint::Flat(kInk));
    c.Circle(cx, cy + S * 0.2f, S * 0.06f, Paint::Flat(Hex(0xffd23f)));
}

void Attack2x(Canvas& c) {
    const float S = Side(c), cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    Token(c, Hex(0xff8a6b), Hex(0xb8322a));
    // A sword, point up.
    const float hw = std::max(1.0f, S * 0.045f);
    std::vector<Vec2> blade{{cx - S * 0.04f, cy + S * 0.1f},
                            {cx - S * 0.04f, cy - S * 0.24f},
                            {cx, cy - S * 0.32f},
                            {cx + S * 0.04f, cy - S * 0.24f},
                            {cx + S * 0.04f, cy + S * 0.1f}};
    c.Polygon(blade, Paint::Flat(kInk), S * 0.03f);
    c.Polygon(blade, Paint::Gradient(Hex(0xffffff), Hex(0xaeb9c6)));
    // The ink stroke is 0.01 S longer at each end as well as wider, so the rim also shows at the
    // ends of the guard.
    c.Stroke({{cx - S * 0.14f, cy + S * 0.12f}, {cx + S * 0.14f, cy + S * 0.12f}}, hw + S * 0.02f,
             Paint::Flat(kInk));
    c.Stroke({{cx - S * 0.13f, cy + S * 0.12f}, {cx + S * 0.13f, cy + S * 0.12f}}, hw,
             Paint::Flat(Hex(0xffd23f)));
    c.Stroke({{cx, cy + S * 0.14f}, {cx, cy + S * 0.26f}}, hw + S * 0.015f, Paint::Flat(kInk));
    // Energy2x puts its sign at the same place and size, so the two badges match only while both
    // calls agree.
    Times2(c, cx + S * 0.28f, cy + S * 0.24f, S * 0.3f);
}

void Energy2x(Canvas& c) {
    const float S = Side(c), cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    Token(c, Hex(0x7fb2ff), Hex(0x2a4fb8));
    // The icon is centred across but sits 0.06 S above the middle: -0.3 + 0.48 / 2 = -0.06.
    Stamp(c, "energy", cx - S * 0.24f, cy - S * 0.3f, S * 0.48f);
    Times2(c, cx + S * 0.28f, cy + S * 0.24f, S * 0.3f);
}

// The boss with a health bar three quarters full and an arrow down beside it; the right-to-left
// picture puts the arrow on the other side and empties the bar from the left.
void BossReduce(Canvas& c, bool rtl) {
    const float S = Side(c), W = static_cast<float>(c.Width()), H = static_cast<float>(c.Height());
    const float bossSize = S * 0.66f;
    const int px = std::max(4, static_cast<int>(bossSize));
    // The boss looks the same in both directions; rtl changes only where the finished piece is
    // placed.
    Canvas boss(px, px);
    UnitArt::Boss(boss);
    // On a square canvas the boss's middle falls at 0.4 S left to right and at 0.54 S right to
    // left, while the arrow stands at 0.82 S or 0.18 S.
    const float bx = rtl ? W * 0.42f - bossSize / 2 + S * 0.12f : W * 0.5f - bossSize / 2 - S * 0.1f;
    c.Circle(bx + bossSize / 2, H * 0.45f, bossSize * 0.5f,
             Paint::Blur(Alpha(Hex(0xff4d6d), 0.35f), S * 0.08f));
    c.Draw(boss, static_cast<int>(bx), static_cast<int>(H * 0.45f - bossSize / 2));
    // Health bar.
    const float barW = S * 0.8f, barH = S * 0.1f, barX = (W - barW) / 2, barY = H * 0.84f;
    const float o = std::max(1.5f, S * 0.02f);
    c.RoundRect(barX - o, barY - o, barW + 2 * o, barH + 2 * o, barH / 2 + o, Paint::Flat(kInk));
    c.RoundRect(barX, barY, barW, barH, barH / 2, Paint::Flat(Hex(0x2a0f18)));
    const float fill = barW * 0.75f;
    c.RoundRect(rtl ? barX + barW - fill : barX, barY, fill, barH, barH / 2,
                Paint::Gradient(Hex(0xff6b6b), Hex(0xc81e3a)));
    // The quarter taken away, striped.
    const float cutX = rtl ? barX : barX + fill;
    for (int i = 0; i < 4; ++i) {
        // The half step centres each stripe in its share of the empty part. With S = 100 on a
        // square canvas, left to right, that part is 20 wide from 70, so the stripes stand at
        // 72.5, 77.5, 82.5 and 87.5.
        const float x = cutX + (barW - fill) * (i + 0.5f) / 4;
        c.Stroke({{x - barH * 0.3f, barY + barH}, {x + barH * 0.3f, barY}}, std::max(1.0f, S * 0.008f),
                 Paint::Flat(Alpha(kWhite, 0.35f)));
    }
    // Arrow down.
    const float ax = rtl ? W * 0.18f : W * 0.82f, ay = H * 0.42f, aw = S * 0.09f;
    std::vector<Vec2> arrow{{ax - aw * 0.5f, ay - S * 0.2f},
                            {ax + aw * 0.5f, ay - S * 0.2f},
                            {ax + aw * 0.5f, ay},
                            {ax + aw * 1.3f, ay},
                            {ax, ay + S * 0.17f},
                            {ax - aw * 1.3f, ay},
                            {ax - aw * 0.5f, ay}};
    c.Polygon(arrow, Paint::Flat(kInk), S * 0.025f);
    c.Polygon(arrow, Paint::Gradient(Hex(0x8fe07a), Hex(0x2f8f46)));
}

}  // namespace

bool OfferArt::Paint(Canvas& c, std::string_view s) {
    // A name without this prefix, or one that matches no branch below, returns false with the
    // canvas untouched. Past this check s has at least 6 characters, so the next substr can't
    // throw.
    if (s.substr(0, 6) != "offer/") return false;
    s = s.substr(6);
    if (s == "gemPack")
        GemPack(c);
    else if (s == "coinPack")
        CoinPack(c);
    else if (s == "energyPack")
        EnergyPack(c);
    else if (s == "gift")
        Gift(c);
    else if (s == "clock")
        Clock(c);
    else if (s == "glow")
        Glow(c, Hex(0xffe36b));
    else if (s == "autoMerge")
        AutoMerge(c);
    else if (s == "attack2x")
        Attack2x(c);
    else if (s == "energy2x")
        Energy2x(c);
    else if (s == "bossReduce" || s == "bossReduceRtl")
        BossReduce(c, s == "bossReduceRtl");
    else
        return false;
    return true;
}

}  // namespace bv
