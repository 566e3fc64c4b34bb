/*
 * Paints the screens' icons, buttons, bars, panels, badges and slots in code, straight onto the
 * canvas the caller hands in. Sizes are fractions of that canvas, usually of its shorter side, so
 * a picture keeps its look at another resolution. Shapes are laid back to front: shadow, dark ink,
 * coloured fill, then gloss, and swapping two calls hides the earlier layer. Icon picks one of the
 * local icon painters by name, while the other methods draw their control directly. Nothing is
 * kept between calls, so they can run in whatever order is needed.
 */
#include "backend/sdl/UiArt.h"

#include <algorithm>
#include <cmath>

#include "backend/sdl/Palette.h"

namespace bv {

using namespace palette;

namespace {

constexpr float kPi = 3.14159265f;

// The drawing area of an icon in pixels. S is the shorter side of the whole canvas, before the
// margin is taken off, so line widths based on it don't change when an icon's margin does.
struct Box {
    float x, y, w, h, S;
};
// Centres a square on the canvas, leaving the margin as a fraction of the shorter side. On a 100
// by 60 canvas with margin 0.1, S is 60, the square is 48 wide, and it starts at x 26, y 6. The
// margin has to stay below 0.5, or no area is left.
Box Square(const Canvas& c, float margin) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float inner = S * (1 - 2 * margin);
    return {(c.Width() - inner) / 2, (c.Height() - inner) / 2, inner, inner, S};
}

// Turns points given as fractions of the box, with 0, 0 at its upper left and y growing downwards,
// into pixels. The order of the points is kept, since it is the order of the polygon's corners.
// Fractions outside 0 to 1 are not clamped and land outside the box.
std::vector<Vec2> Map(const Box& b, std::initializer_list<Vec2> unitPoints) {
    std::vector<Vec2> out;
    for (auto p : unitPoints) out.push_back({b.x + p.x * b.w, b.y + p.y * b.h});
    return out;
}

// The corners are turned about the rectangle's own centre, not the canvas's. With y growing
// downwards, a positive angle turns it clockwise on the screen.
std::vector<Vec2> RotatedRect(float cx, float cy, float w, float h, float deg) {
    float a = deg * kPi / 180, ca = std::cos(a), sa = std::sin(a);
    std::vector<Vec2> out;
    // The first pair is spelled out because the bare braces after it can't give the list its
    // element type. The corners go round the edge in order, so the polygon doesn't cross itself.
    for (auto [x, y] : {std::pair{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}})
        out.push_back({cx + x * ca - y * sa, cy + x * sa + y * ca});
    return out;
}

void Gem(Canvas& c) {
    Box b = Square(c, 0.06f);
    // The outline thins with the icon but stops at 1.5 pixels, which it reaches at a canvas of 30,
    // so small icons keep a visible edge.
    float o = std::max(1.5f, b.S * 0.05f);
    auto outline = Map(b, {{0.25f, 0.12f}, {0.75f, 0.12f}, {0.98f, 0.4f}, {0.5f, 0.95f}, {0.02f, 0.4f}});
    // The same points are painted twice: the ink pass is grown by o, so a dark rim is left showing
    // around the fill that follows.
    c.Polygon(outline, Paint::Flat(kInk), o);
    c.Polygon(outline, Paint::Gradient(Hex(0x7ff0ff), Hex(0x2f6df0)));
    // Facets: a light crown and a dark flank.
    c.Polygon(Map(b, {{0.25f, 0.12f}, {0.75f, 0.12f}, {0.98f, 0.4f}, {0.02f, 0.4f}}),
              Paint::Flat(Alpha(kWhite, 0.35f)));
    // The flank covers just the right half below the crown, so the light seems to come from the
    // left, where the glint is.
    c.Polygon(Map(b, {{0.5f, 0.4f}, {0.98f, 0.4f}, {0.5f, 0.95f}}), Paint::Flat(Alpha(Hex(0x1b3a9a), 0.35f)));
    // This white lies over the white of the crown, so the middle facet comes out brighter than the
    // crown's two sides.
    c.Polygon(Map(b, {{0.32f, 0.4f}, {0.5f, 0.12f}, {0.68f, 0.4f}}), Paint::Flat(Alpha(kWhite, 0.35f)));
    c.Circle(b.x + b.w * 0.3f, b.y + b.h * 0.26f, b.S * 0.05f, Paint::Flat(Alpha(kWhite, 0.9f)));
}

// The rim is made by shrinking the gold disc instead of growing the ink, so the coin stays inside
// its box. At S 100 the ink has radius 44 and the gold 39.
void Coin(Canvas& c) {
    Box b = Square(c, 0.06f);
    float cx = b.x + b.w / 2, cy = b.y + b.h / 2, r = b.w / 2;
    float o = std::max(1.5f, b.S * 0.05f);
    c.Circle(cx, cy, r, Paint::Flat(kInk));
    c.Circle(cx, cy, r - o, Paint::Gradient(Hex(0xffe27a), Hex(0xe59a12)));
    // A ring in a darker gold, at about two thirds of the radius, reads as the raised edge around
    // the star.
    c.Ring(cx, cy, r * 0.68f, std::max(1.0f, b.S * 0.045f), Paint::Flat(Alpha(Hex(0xb86e00), 0.6f)));
    c.Polygon(Canvas::Star(cx, cy, r * 0.42f, r * 0.2f, 5), Paint::Flat(Hex(0xfff1b8)));
    c.Ellipse(cx - r * 0.35f, cy - r * 0.5f, r * 0.28f, r * 0.12f,
              Paint::Blur(Alpha(kWhite, 0.6f), b.S * 0.02f));
}

// The bolt's outline is concave, so its seven points must keep their order around the edge.
// EnergyBoost repeats the same points at a smaller scale; a change of shape belongs in both.
void Energy(Canvas& c) {
    Box b = Square(c, 0.04f);
    float o = std::max(1.5f, b.S * 0.05f);
    auto bolt = Map(b, {{0.62f, 0.02f},
                        {0.16f, 0.56f},
                        {0.46f, 0.56f},
                        {0.34f, 0.98f},
                        {0.86f, 0.4f},
                        {0.55f, 0.4f},
                        {0.7f, 0.02f}});
    c.Polygon(bolt, Paint::Flat(kInk), o);
    c.Polygon(bolt, Paint::Gradient(Hex(0xfff36b), Hex(0xff9d1c)));
    // The highlight is a sliver lying just inside the bolt's long upper left edge, so it doesn't
    // spill over the ink.
    c.Polygon(Map(b, {{0.6f, 0.1f}, {0.3f, 0.5f}, {0.4f, 0.5f}}), Paint::Flat(Alpha(kWhite, 0.55f)));
}

void Cards(Canvas& c) {
    Box b = Square(c, 0.08f);
    float o = std::max(1.5f, b.S * 0.045f);
    float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    // The two cards lean apart, 14 degrees to the left and 10 to the right, and are shifted 0.12
    // of the box either way, so the back one stays visible.
    auto back = RotatedRect(cx - b.w * 0.12f, cy + b.h * 0.02f, b.w * 0.55f, b.h * 0.78f, -14);
    auto front = RotatedRect(cx + b.w * 0.12f, cy, b.w * 0.55f, b.h * 0.78f, 10);
    // The 0.03 of S rounds the card's corners and is given to ink and fill alike; o on top of it
    // is the rim. The back card is finished before the front one starts, so the front card's ink
    // separates the two.
    c.Polygon(back, Paint::Flat(kInk), o + b.S * 0.03f);
    c.Polygon(back, Paint::Gradient(Hex(0xff8a5c), Hex(0xd9482b)), b.S * 0.03f);
    c.Polygon(front, Paint::Flat(kInk), o + b.S * 0.03f);
    c.Polygon(front, Paint::Gradient(Hex(0xffffff), Hex(0xd6e4f5)), b.S * 0.03f);
    // The star shares the front card's centre and its 10 degree tilt, so it looks printed on it.
    // If the card's angle changes, this one must follow.
    c.Polygon(Canvas::Star(cx + b.w * 0.12f, cy, b.w * 0.15f, b.w * 0.07f, 5, 10),
              Paint::Flat(Hex(0x3d6fb6)));
}

void Shop(Canvas& c) {
    Box b = Square(c, 0.08f);
    float o = std::max(1.5f, b.S * 0.045f);
    // The handle is a full ring drawn before the bag. The bag starts at 0.36 of the height,
    // slightly below the ring's centre at 0.32, and hides the ring's lower part, leaving an arch.
    c.Ring(b.x + b.w / 2, b.y + b.h * 0.32f, b.w * 0.2f, b.S * 0.07f, Paint::Flat(kInk));
    c.Ring(b.x + b.w / 2, b.y + b.h * 0.32f, b.w * 0.2f, b.S * 0.035f, Paint::Flat(Hex(0xfff4dc)));
    auto bag = Map(b, {{0.12f, 0.36f}, {0.88f, 0.36f}, {0.95f, 0.95f}, {0.05f, 0.95f}});
    c.Polygon(bag, Paint::Flat(kInk), o + b.S * 0.03f);
    c.Polygon(bag, Paint::Gradient(Hex(0xffd36b), Hex(0xf08a24)), b.S * 0.03f);
    c.Polygon(Canvas::Star(b.x + b.w / 2, b.y + b.h * 0.66f, b.w * 0.16f, b.w * 0.075f, 5),
              Paint::Flat(kWhite));
}

void Trash(Canvas& c) {
    Box b = Square(c, 0.1f);
    float o = std::max(1.5f, b.S * 0.045f);
    auto can = Map(b, {{0.18f, 0.3f}, {0.82f, 0.3f}, {0.74f, 0.98f}, {0.26f, 0.98f}});
    c.Polygon(can, Paint::Flat(kInk), o + b.S * 0.02f);
    c.Polygon(can, Paint::Gradient(Hex(0xdde3ea), Hex(0x8e9aa8)), b.S * 0.02f);
    // The ribs stand upright although the can narrows downwards. Their outer ones, at 0.38 and
    // 0.62, still fit inside its base, which runs from 0.26 to 0.74.
    for (float x : {0.38f, 0.5f, 0.62f})
        c.Stroke({{b.x + b.w * x, b.y + b.h * 0.42f}, {b.x + b.w * x, b.y + b.h * 0.86f}}, b.S * 0.025f,
                 Paint::Flat(Alpha(kInk, 0.5f)));
    // A rounded rectangle takes no amount to grow by here, so the lid's ink is enlarged by hand:
    // moved out by o and made 2 * o larger in both directions.
    c.RoundRect(b.x + b.w * 0.08f - o, b.y + b.h * 0.14f - o, b.w * 0.84f + 2 * o, b.h * 0.12f + 2 * o,
                b.S * 0.05f, Paint::Flat(kInk));
    c.RoundRect(b.x + b.w * 0.08f, b.y + b.h * 0.14f, b.w * 0.84f, b.h * 0.12f, b.S * 0.04f,
                Paint::Gradient(Hex(0xff7a6b), Hex(0xd43c2f)));
    // The knob ends at 0.16 of the height and the lid begins at 0.14, so they overlap without a
    // gap. Being in the lower colour of the lid's gradient and drawn last, it joins the lid.
    c.RoundRect(b.x + b.w * 0.38f, b.y + b.h * 0.04f, b.w * 0.24f, b.h * 0.12f, b.S * 0.03f,
                Paint::Flat(Hex(0xd43c2f)));
}

// Attack x2: a sword pointing up and to the right, a lightning bolt across it for the speed.
void AttackBoost(Canvas& c) {
    Box b = Square(c, 0.05f);
    float o = std::max(1.5f, b.S * 0.045f);
    // The sword has its own axes: d runs along the blade, up and to the right, and n runs across
    // it, down and to the right. Both have length 1, so distances along them are true box
    // fractions.
    const Vec2 d{0.7071f, -0.7071f}, n{0.7071f, 0.7071f};
    // Measures from the middle of the box. The blade's tip, at(0.46f, 0), comes to about 0.825,
    // 0.175 of the box. The box is square, so the turned sword isn't skewed.
    auto at = [&](float along, float across) {
        return Vec2{b.x + b.w * (0.5f + d.x * along + n.x * across),
                    b.y + b.h * (0.5f + d.y * along + n.y * across)};
    };
    std::vector<Vec2> blade{at(-0.16f, -0.075f), at(0.32f, -0.075f), at(0.46f, 0), at(0.32f, 0.075f),
                            at(-0.16f, 0.075f)};
    std::vector<Vec2> guard{at(-0.2f, -0.2f), at(-0.13f, -0.2f), at(-0.13f, 0.2f), at(-0.2f, 0.2f)};
    std::vector<Vec2> grip{at(-0.4f, -0.045f), at(-0.2f, -0.045f), at(-0.2f, 0.045f), at(-0.4f, 0.045f)};
    // The ink of the three parts goes down before their fills. Inking and filling part by part
    // would draw dark lines across the joints.
    for (const auto* part : {&grip, &blade, &guard}) c.Polygon(*part, Paint::Flat(kInk), o);
    c.Polygon(grip, Paint::Gradient(Hex(0xb0703a), Hex(0x6e3b17)));
    c.Polygon(blade, Paint::Gradient(Hex(0xffffff), Hex(0x9fb2c8)));
    // Shades the half of the blade on the n side, its lower right, so the blade appears to have a
    // ridge along its middle.
    c.Polygon({at(-0.16f, 0), at(0.32f, 0), at(0.46f, 0), at(0.32f, 0.075f), at(-0.16f, 0.075f)},
              Paint::Flat(Alpha(Hex(0x5b6d85), 0.45f)));
    // The guard comes after the blade because the two overlap, from -0.16 to -0.13 along the
    // sword, and the guard has to cover the blade's root.
    c.Polygon(guard, Paint::Gradient(Hex(0xffe27a), Hex(0xd08a12)));
    Vec2 pommel = at(-0.44f, 0);
    c.Circle(pommel.x, pommel.y, b.S * 0.075f, Paint::Flat(kInk));
    c.Circle(pommel.x, pommel.y, b.S * 0.05f, Paint::Flat(Hex(0xffd04a)));
    // The bolt is placed in box fractions instead of the sword's axes. It fills the free upper
    // left corner and is drawn last, so its ink stays whole.
    auto bolt = Map(b, {{0.34f, 0.04f},
                        {0.05f, 0.36f},
                        {0.24f, 0.36f},
                        {0.14f, 0.6f},
                        {0.46f, 0.26f},
                        {0.27f, 0.26f},
                        {0.4f, 0.04f}});
    c.Polygon(bolt, Paint::Flat(kInk), o);
    c.Polygon(bolt, Paint::Gradient(Hex(0xfff36b), Hex(0xff9d1c)));
}

// Energy x2: two bolts, the second standing behind the first.
void EnergyBoost(Canvas& c) {
    Box b = Square(c, 0.05f);
    float o = std::max(1.5f, b.S * 0.045f);
    // Scales Energy's bolt by k and then moves it by dx, dy, all as fractions of the box.
    auto bolt = [&](float dx, float dy, float k) {
        std::vector<Vec2> out;
        for (Vec2 p : std::initializer_list<Vec2>{{0.62f, 0.02f},
                                                  {0.16f, 0.56f},
                                                  {0.46f, 0.56f},
                                                  {0.34f, 0.98f},
                                                  {0.86f, 0.4f},
                                                  {0.55f, 0.4f},
                                                  {0.7f, 0.02f}})
            out.push_back({b.x + b.w * (dx + p.x * k), b.y + b.h * (dy + p.y * k)});
        return out;
    };
    // At 0.72 both bolts fit the box: the back one reaches 0.3 + 0.86 * 0.72, about 0.92, across,
    // and the front one 0.26 + 0.98 * 0.72, about 0.97, down. A larger scale needs smaller
    // offsets.
    auto back = bolt(0.3f, 0.0f, 0.72f);
    auto front = bolt(0.0f, 0.26f, 0.72f);
    c.Polygon(back, Paint::Flat(kInk), o);
    c.Polygon(back, Paint::Gradient(Hex(0xffb347), Hex(0xe0661b)));
    c.Polygon(front, Paint::Flat(kInk), o);
    c.Polygon(front, Paint::Gradient(Hex(0xfff36b), Hex(0xff9d1c)));
}

// Auto-merge: two arrows coming together into one that rises.
void AutoMergeArrows(Canvas& c) {
    Box b = Square(c, 0.06f);
    auto P = [&](float x, float y) { return Vec2{b.x + b.w * x, b.y + b.h * y}; };
    // Both arms end at the same point, 0.5, 0.42. The stem starts a little below it, so it covers
    // the place where their two colours meet.
    const std::vector<Vec2> left{P(0.17f, 0.94f), P(0.17f, 0.66f), P(0.5f, 0.42f)};
    const std::vector<Vec2> right{P(0.83f, 0.94f), P(0.83f, 0.66f), P(0.5f, 0.42f)};
    const std::vector<Vec2> stem{P(0.5f, 0.44f), P(0.5f, 0.26f)};
    const std::vector<Vec2> head{P(0.5f, 0.02f), P(0.82f, 0.32f), P(0.18f, 0.32f)};
    // The ink is a wider stroke along the same path. At S 100, w is 5.5 and ink is 9.
    const float w = b.S * 0.055f, ink = w + std::max(1.5f, b.S * 0.035f);
    // All three paths are inked before one is coloured, otherwise the ink of a later path would
    // cut across an earlier one at the junction.
    for (const auto* path : {&left, &right, &stem}) c.Stroke(*path, ink, Paint::Flat(kInk));
    // The head is a polygon, so it gets the difference between the two stroke widths as its rim,
    // plus the 0.02 of S that rounds its corners in the fill below.
    c.Polygon(head, Paint::Flat(kInk), ink - w + b.S * 0.02f);
    c.Stroke(left, w, Paint::Flat(Hex(0x7fe0ff)));
    c.Stroke(right, w, Paint::Flat(Hex(0xff9bd0)));
    c.Stroke(stem, w, Paint::Flat(Hex(0xfff4dc)));
    // Drawn after the stem, whose upper end at 0.26 lies inside the head and is hidden by it.
    c.Polygon(head, Paint::Gradient(Hex(0xffffff), Hex(0xffd36b)), b.S * 0.02f);
}

}  // namespace

// Names are matched exactly, upper and lower case included. An unknown or empty name draws nothing
// and returns false, so the caller can tell that the canvas was left as it was. A new icon needs a
// branch here besides its painter.
bool UiArt::Icon(Canvas& c, std::string_view name) {
    if (name == "gem")
        Gem(c);
    else if (name == "coin")
        Coin(c);
    else if (name == "energy")
        Energy(c);
    else if (name == "cards")
        Cards(c);
    else if (name == "shop")
        Shop(c);
    else if (name == "trash")
        Trash(c);
    else if (name == "attack2x")
        AttackBoost(c);
    else if (name == "energy2x")
        EnergyBoost(c);
    else if (name == "autoMerge")
        AutoMergeArrows(c);
    else
        return false;
    return true;
}

// The button is a face standing on a darker lip. On a 200 by 100 canvas the outline is 3.5, the
// lip 9 and the face 84 tall. Pressed, the face moves down 6.3 and 2.7 of the lip stays in view.
void UiArt::Button(Canvas& c, Color color, ArtState state) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float S = std::min(w, h);
    float r = S * 0.28f, lip = std::max(2.0f, S * 0.09f), o = std::max(1.5f, S * 0.035f);
    Color base = Opaque(color);
    if (state == ArtState::Disabled) base = Grey(base);
    if (state == ArtState::Pressed) base = Darker(base, 0.22f);
    // A pressed button sits down on its lip.
    float drop = state == ArtState::Pressed ? lip * 0.7f : 0;
    // The face keeps its height in all states; just its top moves by drop.
    float top = o + drop, bodyH = h - 2 * o - lip;
    c.RoundRect(0, top - o + lip * 0.3f, w, h - top + o - lip * 0.3f, r + o, Paint::Blur(kShadow, S * 0.04f));
    // The height loses what top gains, so the ink ends exactly at h whether pressed or not, and
    // the button's foot doesn't jump.
    c.RoundRect(0, top - o, w, bodyH + lip - drop + 2 * o, r + o, Paint::Flat(kInk));
    // The lip is a full rounded shape behind the face, of which the strip below the face remains
    // visible.
    c.RoundRect(o, top, w - 2 * o, bodyH + lip - drop, r, Paint::Flat(Darker(base, 0.35f)));
    c.RoundRect(o, top, w - 2 * o, bodyH, r, Paint::Gradient(Lighter(base, 0.22f), Darker(base, 0.06f)));
    // Gloss on the upper half.
    c.RoundRect(o + r * 0.5f, top + bodyH * 0.08f, w - 2 * o - r, bodyH * 0.36f, r * 0.6f,
                Paint::Flat(Alpha(kWhite, state == ArtState::Disabled ? 0.12f : 0.24f)));
}

void UiArt::Bar(Canvas& c, Color color, bool atTop) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    Color base = Opaque(color);
    float edge = std::max(2.0f, h * 0.05f);
    // The band runs h past the canvas on both sides, so its ends fall outside the picture and no
    // side edge shows.
    c.RoundRect(-h, 0, w + 2 * h, h, 0,
                Paint::Gradient(Lighter(base, atTop ? 0.02f : 0.12f), Darker(base, atTop ? 0.12f : 0.02f)));
    // A thin bright rim on the side facing the board, a darker one beneath it.
    float y = atTop ? h - edge : 0;
    // The rim lies on the bottom edge of a top bar and on the top edge of a bottom bar. With h 60
    // the edge is 3: a top bar has its rim at 57 to 60 and the dark strip at 54 to 57, a bottom
    // bar at 0 to 3 and 3 to 6.
    c.RoundRect(-h, y, w + 2 * h, edge, 0, Paint::Flat(Alpha(Lighter(base, 0.45f), 0.9f)));
    c.RoundRect(-h, atTop ? y - edge : edge, w + 2 * h, edge, 0, Paint::Flat(Alpha(kInk, 0.3f)));
}

// Nested rounded rectangles: shadow, ink, dark frame, face. With a shorter side of 500, pad is 9
// and o is 8, so ink starts at 9, the frame at 17 and the face at 29. Corner radii shrink with
// them, 40, 32 and 24, to keep the bands even around the corners.
void UiArt::Panel(Canvas& c, Color color) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float S = std::min(w, h);
    float r = S * 0.08f, o = std::max(2.0f, S * 0.016f), pad = S * 0.018f;
    Color base = Opaque(color);
    // The pad around the panel is the room for this shadow. It starts lower than the panel and
    // runs to the canvas's bottom edge, so it shows mostly underneath.
    c.RoundRect(pad * 0.5f, pad * 1.5f, w - pad, h - pad * 1.5f, r, Paint::Blur(Alpha(kInk, 0.5f), pad));
    c.RoundRect(pad, pad, w - 2 * pad, h - 2 * pad, r, Paint::Flat(kInk));
    c.RoundRect(pad + o, pad + o, w - 2 * pad - 2 * o, h - 2 * pad - 2 * o, r - o,
                Paint::Flat(Darker(base, 0.25f)));
    c.RoundRect(pad + 2.5f * o, pad + 2.5f * o, w - 2 * pad - 5 * o, h - 2 * pad - 5 * o, r - 2 * o,
                Paint::Gradient(Lighter(base, 0.15f), base));
}

void UiArt::Badge(Canvas& c, Color color) {
    // An uncoloured badge (a tower's merge level) is deep blue, so its white number reads.
    if (color == Color{1, 1, 1, 1}) color = Hex(0x2d4fa8);
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f, r = S * 0.46f;
    float o = std::max(1.5f, S * 0.07f);
    // Three discs, each smaller than the last, make the two rims. At S 100 the radii are 46, 41.8
    // and 36.2, leaving an ink ring of 4.2 and a white one of 5.6.
    c.Circle(cx, cy, r, Paint::Flat(kInk));
    c.Circle(cx, cy, r - o * 0.6f, Paint::Flat(kWhite));
    c.Circle(cx, cy, r - o * 1.4f,
             Paint::Gradient(Lighter(Opaque(color), 0.2f), Darker(Opaque(color), 0.15f)));
}

void UiArt::Slot(Canvas& c, std::string_view kind, Color color) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float S = std::min(w, h), m = S * 0.06f;
    float r = S * 0.2f, rim = std::max(1.5f, S * 0.035f);
    // Kinds other than fire and locked, "merge" and the empty one among them, get the blue.
    Color base = kind == "fire" ? Hex(0x5a3a2a) : (kind == "locked" ? Hex(0x3a3f47) : Hex(0x16324a));
    // The caller's colour counts just for the empty kind, and plain white there means that no
    // colour was given. The rim doesn't follow it.
    if (kind.empty() && !(color == Color{1, 1, 1, 1})) base = Opaque(color);
    Color rimColor = kind == "fire" ? Hex(0xffb35c) : (kind == "locked" ? Hex(0x8a929c) : Hex(0xbfe3ff));
    // A fire slot is round and finished here; returning keeps the square plate below from being
    // drawn over it.
    if (kind == "fire") {
        float cx = w / 2, cy = h / 2, rr = S / 2 - m;
        c.Circle(cx, cy, rr, Paint::Flat(Alpha(base, 0.55f)));
        c.Ring(cx, cy, rr - rim, rim * 1.4f, Paint::Flat(Alpha(rimColor, 0.8f)));
        c.Ring(cx, cy, rr * 0.62f, rim * 0.8f, Paint::Flat(Alpha(rimColor, 0.35f)));
        return;
    }
    // The plate is mostly transparent, so the board under it stays visible.
    c.RoundRect(m, m, w - 2 * m, h - 2 * m, r, Paint::Flat(Alpha(base, 0.38f)));
    c.RoundRectOutline(m + rim, m + rim, w - 2 * m - 2 * rim, h - 2 * m - 2 * rim, r - rim, rim,
                       Paint::Flat(Alpha(rimColor, 0.45f)));
    if (kind == "locked") {
        // The padlock is measured in u and sits slightly below the middle to make room for its
        // shackle. At S 100, u is 16 and the body is 32 wide, from 47 to 71 down.
        float cx = w / 2, cy = h / 2 + S * 0.05f, u = S * 0.16f;
        c.Ring(cx, cy - u * 0.7f, u * 0.55f, u * 0.3f, Paint::Flat(Alpha(rimColor, 0.9f)));
        // The body follows the shackle's ring and hides its lower part. The keyhole is then
        // painted in the plate's colour, as if cut through.
        c.RoundRect(cx - u, cy - u * 0.5f, 2 * u, u * 1.5f, u * 0.25f, Paint::Flat(Alpha(rimColor, 0.95f)));
        c.Circle(cx, cy + u * 0.15f, u * 0.2f, Paint::Flat(base));
    }
}

void UiArt::LevelBox(Canvas& c, std::string_view kind) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float S = std::min(w, h), o = std::max(1.5f, S * 0.07f), r = S * 0.3f;
    bool boss = kind == "boss";
    // Red for a boss and blue for a kind that isn't listed below, the empty one included.
    Color base = boss ? Hex(0xd9442b) : Hex(0x3d6fb6);
    // A level's box takes the colour of the enemies it sends.
    if (kind == "green")
        base = Hex(0x4f9e3a);
    else if (kind == "red")
        base = Hex(0xc9433a);
    else if (kind == "blue")
        base = Hex(0x3a78c9);
    else if (kind == "brown")
        base = Hex(0x9a6a3a);
    else if (kind == "gray")
        base = Hex(0x7d8a96);
    else if (kind == "purple")
        base = Hex(0x8a4fc0);
    c.RoundRect(0, 0, w, h, r, Paint::Flat(kInk));
    c.RoundRect(o, o, w - 2 * o, h - 2 * o, r - o, Paint::Gradient(Lighter(base, 0.2f), Darker(base, 0.1f)));
    c.RoundRect(o + r * 0.4f, o + (h - 2 * o) * 0.08f, w - 2 * o - r * 0.8f, (h - 2 * o) * 0.32f, r * 0.4f,
                Paint::Flat(Alpha(kWhite, 0.22f)));
    if (boss) {
        // Two little horns mark the boss level.
        for (float s : {-1.0f, 1.0f}) {
            // s mirrors the horn about the box's middle, so the tips of both lean outwards.
            float x = w / 2 + s * w * 0.36f;
            c.Polygon({{x - s * S * 0.12f, o * 1.5f},
                       {x + s * S * 0.08f, -S * 0.0f + o * 0.2f},
                       {x, o * 2.2f + S * 0.1f}},
                      Paint::Flat(Hex(0xfff4dc)));
        }
    }
}

void UiArt::FillBarTrack(Canvas& c, Color color) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // FillBarFill works out the same inset from its own height. The fill sits exactly inside the
    // track when both canvases are equally high, so the two formulas have to change together.
    float o = std::max(1.0f, h * 0.16f);
    c.RoundRect(0, 0, w, h, h / 2, Paint::Flat(Alpha(kInk, 0.9f)));
    c.RoundRect(o, o, w - 2 * o, h - 2 * o, h / 2 - o, Paint::Flat(Opaque(color)));
}

void UiArt::FillBarFill(Canvas& c, Color color) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float o = std::max(1.0f, h * 0.16f);
    Color base = Opaque(color);
    // Insets itself by the track's edge, leaving that margin of the canvas untouched. At h 20 the
    // edge is 3.2 and the fill is 13.6 high with round ends of 6.8.
    c.RoundRect(o, o, w - 2 * o, h - 2 * o, h / 2 - o,
                Paint::Gradient(Lighter(base, 0.35f), Darker(base, 0.2f)));
    // Below 8 pixels the gloss would be thinner than about 1.6 pixels, so it is left out.
    if (h >= 8)
        c.RoundRect(o + h * 0.3f, o + (h - 2 * o) * 0.12f, w - 2 * o - h * 0.6f, (h - 2 * o) * 0.3f, h * 0.1f,
                    Paint::Flat(Alpha(kWhite, 0.4f)));
}

// Corners of half the height make the ends full half circles. With h 50, pad is 4, the pill is 42
// high with radius 21, and the gold line inside it runs 37.2 high with radius 18.6, following the
// same curve. The pad leaves room for the blurred shadow.
void UiArt::NoticeBack(Canvas& c) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float pad = std::max(2.0f, h * 0.08f);
    c.RoundRect(pad, pad * 1.6f, w - 2 * pad, h - 2 * pad, (h - 2 * pad) / 2,
                Paint::Blur(Alpha(kInk, 0.45f), pad));
    c.RoundRect(pad, pad, w - 2 * pad, h - 2 * pad, (h - 2 * pad) / 2,
                Paint::Flat(Alpha(Hex(0x1c1630), 0.82f)));
    c.RoundRectOutline(pad * 1.6f, pad * 1.6f, w - 3.2f * pad, h - 3.2f * pad, (h - 3.2f * pad) / 2,
                       std::max(1.0f, h * 0.03f), Paint::Flat(Alpha(kGold, 0.7f)));
}

}  // namespace bv
