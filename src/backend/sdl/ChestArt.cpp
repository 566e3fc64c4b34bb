/*
 * Draws a treasure chest, closed or open, from geometry and colour tables. A sprite name is split
 * into a type and a state, the type selects a ChestLook of colours and switches, and the state
 * selects one of two painters that share that look, a square Frame and an ink width. Shapes are
 * either polygons or distance functions, negative inside and positive outside, which combine by
 * minimum and maximum and grow by subtraction. Everything is painted back to front, so the order
 * of calls decides what covers what. Nothing is kept between calls; each result lies in the
 * canvas.
 */
#include "backend/sdl/ChestArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "backend/sdl/Palette.h"

namespace bv {

using namespace palette;

namespace {

constexpr float kPi = 3.14159265f;

using Sdf = std::function<float(float, float)>;

// Everything is laid out in a unit square centred in the canvas.
struct Frame {
    // The square's upper left corner and its side, in pixels. X and Y add the corner and so are
    // for positions; L scales without it and is for radii, widths and offsets. Mixing them up
    // shows only when the canvas is not square and the corner is not zero.
    float ox, oy, S;
    float X(float u) const { return ox + u * S; }
    float Y(float v) const { return oy + v * S; }
    float L(float d) const { return d * S; }
    Vec2 P(float u, float v) const { return {X(u), Y(v)}; }
};

// The shorter side sets the scale and the spare room is split evenly: a 200 by 100 canvas gives S
// = 100, ox = 50 and oy = 0, so X(0.5) is 100, the middle.
Frame SquareFrame(const Canvas& c) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    return {(c.Width() - S) / 2, (c.Height() - S) / 2, S};
}

// Folds the point into one quadrant around the box's centre, then measures to a box shrunk by r
// and takes r off again, which rounds the corners. With a box from 0 to 10 on both axes and r = 0,
// the point (13, 14) gives qx = 3, qy = 4 and a distance of 5; the centre gives -5.
float BoxSdf(float px, float py, float x0, float y0, float x1, float y1, float r) {
    float hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    // A radius beyond half the shorter side would turn the shrunken box inside out. The corners
    // must come in order, since a negative half size would hand clamp an upper limit below its
    // lower one.
    r = std::clamp(r, 0.0f, std::min(hw, hh));
    float qx = std::abs(px - (x0 + hw)) - (hw - r), qy = std::abs(py - (y0 + hh)) - (hh - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Close to the true distance near the rim even for a flat ellipse (the lid's arch), so an outline
// grown from it keeps one width all round.
float EllipseSdf(float px, float py, float cx, float cy, float rx, float ry) {
    float x = px - cx, y = py - cy;
    // k0 is 1 on the rim, and k1 turns its excess into pixels. With rx = 4 and ry = 2, a point 6
    // to the right of the centre gives k0 = 1.5 and k1 = 0.375, so 1.5 * 0.5 / 0.375 = 2, the true
    // gap.
    float k0 = std::hypot(x / rx, y / ry), k1 = std::hypot(x / (rx * rx), y / (ry * ry));
    // At the exact centre k1 is zero and the division has no answer, so the distance to the
    // nearest rim point is returned instead.
    return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(rx, ry);
}

// A box of the frame, in frame units, as a distance in pixels.
Sdf FrameBox(const Frame& f, float u0, float v0, float u1, float v1, float r) {
    // Converted once, outside the lambda, and captured by value: the returned function does not
    // refer to the frame and avoids repeating the conversion for every pixel.
    float x0 = f.X(u0), y0 = f.Y(v0), x1 = f.X(u1), y1 = f.Y(v1), rr = f.L(r);
    return [=](float x, float y) { return BoxSdf(x, y, x0, y0, x1, y1, rr); };
}

// A barrel lid: a box topped by half an ellipse.
Sdf ArchedLid(const Frame& f, float u0, float u1, float archTop, float archMid, float bottom) {
    // The ellipse is centred on archMid, where the box starts, so its upper half forms the arch
    // and its lower half falls on the box. The minimum of the two distances joins them into one
    // shape without a seam.
    float cx = f.X((u0 + u1) / 2), cy = f.Y(archMid), rx = f.L((u1 - u0) / 2), ry = f.L(archMid - archTop);
    Sdf box = FrameBox(f, u0, archMid, u1, bottom, 0.02f);
    return [=](float x, float y) { return std::min(box(x, y), EllipseSdf(x, y, cx, cy, rx, ry)); };
}

// Fills a shape over a box of the frame (the paint's gradient runs from v0 to v1); a tight box
// saves measuring the shape at pixels far from it.
void FillSdf(Canvas& c, const Frame& f, const Sdf& sdf, float grow, const Paint& paint, float v0 = -0.1f,
             float v1 = 1.1f, float u0 = -0.1f, float u1 = 1.1f) {
    // Subtracting grow moves the rim outwards by that many pixels, which is how ink outlines are
    // made: the same shape is filled first with a positive grow, then with 0 on top. The box has
    // to hold the grown shape too, or the outline is cut. Tightening v0 and v1 also changes the
    // colours of a gradient.
    c.Fill(
        f.X(u0), f.Y(v0), f.X(u1), f.Y(v1), [&](float x, float y) { return sdf(x, y) - grow; }, paint);
}

// A shape inside another: its part that lies in `clip`.
Sdf Clipped(Sdf shape, Sdf clip) {
    // The larger distance is negative only where both shapes are, which gives their overlap. Both
    // functions are held by value, so results can be nested. A grow applied to the result widens
    // the overlap itself, and so also passes beyond the edge of `clip`.
    return [shape = std::move(shape), clip = std::move(clip)](float x, float y) {
        return std::max(shape(x, y), clip(x, y));
    };
}

void Sparkle(Canvas& c, float x, float y, float r, Color color) {
    c.Circle(x, y, r * 0.9f, Paint::Blur(Alpha(color, 0.45f), r * 0.9f));
    c.Polygon(Canvas::Star(x, y, r, r * 0.22f, 4), Paint::Flat(Alpha(kWhite, 0.95f)));
}

// LookOf fills the eleven colours by position, so their order here must match its initializer. The
// switches after them keep their defaults unless a type sets them.
struct ChestLook {
    Color woodTop, woodBottom;  // the body's front
    Color lidTop, lidBottom;
    Color bandLight, bandDark;  // bands, trims and corner caps
    Color plateLight, plateDark;
    Color gemLight, gemDark;
    Color glow;        // the light inside
    int bandGems = 0;  // gems set in each band: 0, 1 (on the lid) or 2 (lid and body)
    bool lidGem = false;
    bool boss = false;  // a horned skull instead of a lock
    bool planks = true;
};

ChestLook LookOf(std::string_view type) {
    // The starting look, which Free and any name not listed below keep whole. The branches
    // overwrite just what differs: Basic, for one, keeps these lid colours. The gem colours here
    // are not painted, since without band gems, a lid gem or the boss switch no gem is drawn.
    ChestLook k{Hex(0xc98a4c), Hex(0x7a4722), Hex(0xdca263), Hex(0x9c5f2e), Hex(0xa9b3be), Hex(0x4f5863),
                Hex(0xb9c2cc), Hex(0x5d6671), Hex(0xffffff), Hex(0xaaaaaa), Hex(0xffdc78)};
    if (type == "Basic") {
        k.woodTop = Hex(0xd08e50);
        k.woodBottom = Hex(0x7e4623);
        k.bandLight = Hex(0x6cb6ff);
        k.bandDark = Hex(0x1f4f9e);
        k.plateLight = Hex(0xffe27a);
        k.plateDark = Hex(0xd98a1a);
        k.glow = Hex(0xffe08a);
    } else if (type == "Power") {
        k.woodTop = Hex(0x98a3b2);
        k.woodBottom = Hex(0x4c5664);
        k.lidTop = Hex(0xb6c0cc);
        k.lidBottom = Hex(0x687383);
        k.bandLight = Hex(0xffffff);
        k.bandDark = Hex(0x8f9cab);
        k.plateLight = Hex(0xf4f7fa);
        k.plateDark = Hex(0x8e9aa8);
        k.gemLight = Hex(0xe4b4ff);
        k.gemDark = Hex(0x7a22c4);
        k.glow = Hex(0xffd9b0);
        k.bandGems = 1;
        k.lidGem = true;
        k.planks = false;
    } else if (type == "Ultra") {
        k.woodTop = Hex(0xffd55e);
        k.woodBottom = Hex(0xc97c10);
        k.lidTop = Hex(0xffea96);
        k.lidBottom = Hex(0xe09a22);
        k.bandLight = Hex(0xfff6d8);
        k.bandDark = Hex(0xd7a446);
        k.plateLight = Hex(0xfff6d8);
        k.plateDark = Hex(0xd09a3a);
        k.gemLight = Hex(0xff8a8a);
        k.gemDark = Hex(0xb5102a);
        k.glow = Hex(0xffd54a);
        k.bandGems = 2;
        k.lidGem = true;
        k.planks = false;
    } else if (type == "Boss") {
        // The boss keeps `planks` on, so its front and lid get seams rather than panels. It has no
        // set gems, yet its gem colours matter: they light the skull's eyes and colour the loose
        // gems in the open chest.
        k.woodTop = Hex(0x86202c);
        k.woodBottom = Hex(0x33070f);
        k.lidTop = Hex(0xa02838);
        k.lidBottom = Hex(0x520c18);
        k.bandLight = Hex(0x5a5464);
        k.bandDark = Hex(0x15111b);
        k.plateLight = Hex(0xfff4dc);
        k.plateDark = Hex(0xc9b48c);
        k.gemLight = Hex(0xffd0a0);
        k.gemDark = Hex(0xff3b1f);
        k.glow = Hex(0xff8a4a);
        k.bandGems = 0;
        k.boss = true;
    }
    return k;
}

// The layout of the chest, in frame units.
constexpr float kLeft = 0.13f, kRight = 0.87f;
constexpr float kBodyTop = 0.535f, kBodyBottom = 0.88f;
// The trim straddles the joint: the body starts at 0.535 and the closed lid's box ends at 0.53,
// both between these two values. Moving one of them alone can uncover the joint.
constexpr float kTrimTop = 0.51f, kTrimBottom = 0.565f;
// Centres of the two bands, mirrored about 0.5. With kBandHalf on either side, the left band
// covers 0.23 to 0.31.
constexpr float kBands[] = {0.27f, 0.73f};
constexpr float kBandHalf = 0.04f;

// Takes its place and radius in frame units. The ink disc reaches 1.45 times r, which is the size
// to allow for when placing a rivet near an edge.
void Rivet(Canvas& c, const Frame& f, float u, float v, float r, const ChestLook& k) {
    c.Circle(f.X(u), f.Y(v), f.L(r) * 1.45f, Paint::Flat(Alpha(kInk, 0.7f)));
    c.Circle(f.X(u), f.Y(v), f.L(r), Paint::Gradient(Lighter(k.bandLight, 0.4f), k.bandDark));
}

// A round cut gem set in a ring of ink, lit from the upper left.
void SetGem(Canvas& c, const Frame& f, float u, float v, float r, const ChestLook& k) {
    // r measures the stone alone; with its ring and ink the setting reaches 1.3 times that. The
    // lid gem of 0.045 therefore takes up 0.0585 around its centre.
    float x = f.X(u), y = f.Y(v), R = f.L(r);
    c.Circle(x, y, R * 1.3f, Paint::Flat(kInk));
    c.Circle(x, y, R * 1.12f, Paint::Gradient(k.bandLight, k.bandDark));
    c.Polygon(Canvas::RegularPolygon(x, y, R, 8, 22.5f), Paint::Gradient(k.gemLight, k.gemDark));
    c.Polygon(Canvas::RegularPolygon(x, y, R * 0.55f, 8, 22.5f),
              Paint::Gradient(Lighter(k.gemLight, 0.3f), k.gemDark));
    c.Polygon({{x - R * 0.7f, y - R * 0.2f}, {x - R * 0.2f, y - R * 0.75f}, {x, y - R * 0.45f}},
              Paint::Flat(Alpha(kWhite, 0.7f)));
    c.Circle(x - R * 0.35f, y - R * 0.4f, R * 0.14f, Paint::Flat(kWhite));
}

// `rows` lists the seams between planks, not the planks, so two rows make three boards. The lines
// have no ends of their own; `clip` stops them at the shape's edge.
void Planks(Canvas& c, const Frame& f, const Sdf& clip, std::initializer_list<float> rows, Color wood) {
    // Half the seam's thickness, held to at least one pixel so that seams stay visible on small
    // canvases: at S = 100 the scaled width would be 0.6.
    float w = std::max(1.0f, f.L(0.006f));
    for (float v : rows) {
        float y = f.Y(v);
        Sdf line = [=](float, float py) { return std::abs(py - y) - w; };
        FillSdf(c, f, Clipped(line, clip), 0, Paint::Flat(Alpha(Darker(wood, 0.55f), 0.55f)), v - 0.02f,
                v + 0.02f, kLeft, kRight);
        // The lit edge of the board below. Its centre lies 2.2 w under the seam and it spans 1.6 w
        // to 2.8 w, which leaves a gap of 0.6 w after the dark line.
        Sdf light = [=](float, float py) { return std::abs(py - y - 2.2f * w) - w * 0.6f; };
        FillSdf(c, f, Clipped(light, clip), 0, Paint::Flat(Alpha(Lighter(wood, 0.5f), 0.35f)), v - 0.02f,
                v + 0.03f, kLeft, kRight);
    }
}

// A metal strip lying on a shape: edged in ink, with a bright line along it. u0..u1 holds the strip.
void Band(Canvas& c, const Frame& f, const Sdf& strip, const Sdf& on, const ChestLook& k, float v0, float v1,
          float o, float u0, float u1) {
    // The ink is the clipped strip grown by about half the chest's outline, so where the strip
    // meets the edge of `on` the ink passes that edge but stays within the outline of width o.
    FillSdf(c, f, Clipped(strip, on), o * 0.55f, Paint::Flat(kInk), v0, v1, u0, u1);
    FillSdf(c, f, Clipped(strip, on), 0, Paint::Gradient(Lighter(k.bandLight, 0.1f), k.bandDark), v0, v1, u0,
            u1);
}

// The bands run from the lid's top to the foot: painted over the same range whatever part of them
// shows, so the front looks the same with the lid open or closed.
void VerticalBands(Canvas& c, const Frame& f, const Sdf& on, const ChestLook& k, float o) {
    const float v0 = 0.26f, v1 = kBodyBottom;
    for (float u : kBands) {
        // The strip is 0.1 longer than the painted range at both ends, so its own ends, and the
        // ink around them, never show; `on` decides where the band stops.
        Band(c, f, FrameBox(f, u - kBandHalf, v0 - 0.1f, u + kBandHalf, v1 + 0.1f, 0), on, k, v0 - 0.02f,
             v1 + 0.02f, o, u - 2 * kBandHalf, u + 2 * kBandHalf);
        // The bright edge where the light catches the band.
        float x = f.X(u - kBandHalf * 0.45f), w = f.L(0.008f);
        Sdf shine = [=](float px, float) { return std::abs(px - x) - w; };
        // The shine is a vertical line without ends, so it is cut both by the shape and by the
        // band's range. It covers u - 0.026 to u - 0.01, inside the band's left half.
        FillSdf(c, f, Clipped(shine, Clipped(on, FrameBox(f, 0, v0, 1, v1, 0))), 0,
                Paint::Flat(Alpha(kWhite, 0.35f)), v0, v1, u - kBandHalf, u);
    }
}

void Trim(Canvas& c, const Frame& f, const ChestLook& k, float o) {
    // Juts out 0.012 past the body on both sides, so it reads as lying on top. It has to follow
    // the bands, whose upper ends or passage over the joint it covers.
    Sdf trim = FrameBox(f, kLeft - 0.012f, kTrimTop, kRight + 0.012f, kTrimBottom, 0.012f);
    FillSdf(c, f, trim, o * 0.8f, Paint::Flat(kInk), kTrimTop - 0.03f, kTrimBottom + 0.03f, kLeft - 0.05f,
            kRight + 0.05f);
    FillSdf(c, f, trim, 0, Paint::Gradient(Lighter(k.bandLight, 0.15f), k.bandDark), kTrimTop, kTrimBottom,
            kLeft - 0.05f, kRight + 0.05f);
    c.RoundRect(f.X(kLeft + 0.01f), f.Y(kTrimTop + 0.008f), f.L(kRight - kLeft - 0.02f), f.L(0.012f),
                f.L(0.006f), Paint::Flat(Alpha(kWhite, 0.3f)));
}

void CornerCaps(Canvas& c, const Frame& f, const Sdf& body, const ChestLook& k, float o) {
    for (float s : {0.0f, 1.0f}) {
        float u0 = s ? kRight - 0.085f : kLeft - 0.02f, u1 = s ? kRight + 0.02f : kLeft + 0.085f;
        // The cap reaches 0.02 past the chest at the side and the foot on purpose: clipping to
        // `body` then gives its outer corner the body's own rounding.
        Sdf cap = FrameBox(f, u0, kBodyBottom - 0.095f, u1, kBodyBottom + 0.02f, 0.018f);
        Band(c, f, cap, body, k, kBodyBottom - 0.12f, kBodyBottom + 0.02f, o, u0 - 0.03f, u1 + 0.03f);
        Rivet(c, f, s ? kRight - 0.04f : kLeft + 0.04f, kBodyBottom - 0.045f, 0.012f, k);
    }
}

void Lock(Canvas& c, const Frame& f, const ChestLook& k, float o) {
    float x = f.X(0.5f);
    std::vector<Vec2> plate{f.P(0.44f, 0.49f), f.P(0.56f, 0.49f), f.P(0.56f, 0.61f), f.P(0.5f, 0.665f),
                            f.P(0.44f, 0.61f)};
    float round = f.L(0.018f);
    // Three passes over one outline, from the widest to the narrowest: a faint edge, solid ink,
    // then metal. All include `round`, so the finished plate is larger than the listed points by
    // that amount.
    c.Polygon(plate, Paint::Flat(Alpha(kInk, 0.35f)), round + o * 1.6f);
    c.Polygon(plate, Paint::Flat(kInk), round + o);
    c.Polygon(plate, Paint::Gradient(Lighter(k.plateLight, 0.2f), k.plateDark), round);
    c.Polygon({f.P(0.45f, 0.5f), f.P(0.55f, 0.5f), f.P(0.5f, 0.55f)}, Paint::Flat(Alpha(kWhite, 0.3f)),
              round * 0.5f);
    // The keyhole.
    float ky = f.Y(0.565f);
    c.Circle(x, ky, f.L(0.021f), Paint::Flat(Darker(kInk, 0.3f)));
    c.Polygon({{x - f.L(0.01f), ky},
               {x + f.L(0.01f), ky},
               {x + f.L(0.018f), ky + f.L(0.05f)},
               {x - f.L(0.018f), ky + f.L(0.05f)}},
              Paint::Flat(Darker(kInk, 0.3f)), f.L(0.004f));
    c.Circle(f.X(0.465f), f.Y(0.515f), f.L(0.009f), Paint::Flat(Alpha(kWhite, 0.85f)));
}

// A horned skull on the lock's place: the boss chest.
void Skull(Canvas& c, const Frame& f, const ChestLook& k, float o) {
    // All parts are placed in multiples of R from this centre, so the skull can be moved or
    // resized here alone, apart from the ink width o and the fixed stroke widths.
    float x = f.X(0.5f), y = f.Y(0.555f), R = f.L(0.085f);
    Color bone = k.plateLight, boneDark = k.plateDark;
    // Horns curl up and out from the temples.
    for (float s : {-1.0f, 1.0f}) {
        // Multiplying x offsets by s mirrors the horn. Its first and last points lie inside the
        // skull's circle, so the head painted afterwards hides the root.
        std::vector<Vec2> horn{{x + s * R * 0.55f, y - R * 0.55f}, {x + s * R * 1.05f, y - R * 0.95f},
                               {x + s * R * 1.55f, y - R * 1.05f}, {x + s * R * 1.9f, y - R * 1.55f},
                               {x + s * R * 1.55f, y - R * 0.55f}, {x + s * R * 0.95f, y - R * 0.2f}};
        c.Polygon(horn, Paint::Flat(kInk), o);
        c.Polygon(horn, Paint::Gradient(bone, boneDark));
        c.Stroke({{x + s * R * 1.2f, y - R * 0.92f}, {x + s * R * 1.3f, y - R * 0.55f}}, f.L(0.004f),
                 Paint::Flat(Alpha(boneDark, 0.9f)));
    }
    // Ink for both the cranium and the jaw comes before either is filled with bone. Painting them
    // one after the other would leave an ink line across the face where they overlap.
    c.Circle(x, y - R * 0.1f, R + o, Paint::Flat(kInk));
    c.RoundRect(x - R * 0.6f - o, y + R * 0.3f - o, R * 1.2f + 2 * o, R * 0.85f + 2 * o, R * 0.3f,
                Paint::Flat(kInk));
    c.Circle(x, y - R * 0.1f, R, Paint::Gradient(bone, boneDark));
    c.RoundRect(x - R * 0.6f, y + R * 0.3f, R * 1.2f, R * 0.85f, R * 0.25f, Paint::Gradient(bone, boneDark));
    // Sockets with a red glow in them, the nose and the teeth.
    for (float s : {-1.0f, 1.0f}) {
        c.Ellipse(x + s * R * 0.42f, y + R * 0.02f, R * 0.3f, R * 0.26f, Paint::Flat(Hex(0x2a0a10)));
        c.Circle(x + s * R * 0.4f, y + R * 0.04f, R * 0.2f, Paint::Blur(Alpha(k.gemDark, 0.9f), R * 0.12f));
        c.Circle(x + s * R * 0.4f, y + R * 0.04f, R * 0.08f, Paint::Flat(k.gemLight));
    }
    c.Polygon({{x, y + R * 0.3f}, {x - R * 0.14f, y + R * 0.55f}, {x + R * 0.14f, y + R * 0.55f}},
              Paint::Flat(Hex(0x2a0a10)), R * 0.03f);
    for (float t : {-0.25f, 0.0f, 0.25f})
        c.Stroke({{x + t * R, y + R * 0.75f}, {x + t * R, y + R * 1.1f}}, std::max(1.0f, R * 0.045f),
                 Paint::Flat(Alpha(Hex(0x2a0a10), 0.8f)));
    c.Ellipse(x - R * 0.35f, y - R * 0.6f, R * 0.3f, R * 0.14f, Paint::Blur(Alpha(kWhite, 0.5f), R * 0.08f));
}

// Horns on the boss chest's lid, growing from its upper corners.
void LidHorns(Canvas& c, const Frame& f, const ChestLook& k, float o, float lift) {
    for (float s : {-1.0f, 1.0f}) {
        // The points describe the left horn; s = -1 reflects them about the middle, taking 0.2 to
        // 0.8. Subtracting `lift` raises the horn and its grooves together, as the open lid needs.
        auto P = [&](float u, float v) { return f.P(0.5f + s * (u - 0.5f), v - lift); };
        std::vector<Vec2> horn{P(0.2f, 0.42f),  P(0.1f, 0.36f),  P(0.05f, 0.27f), P(0.06f, 0.17f),
                               P(0.11f, 0.26f), P(0.18f, 0.31f), P(0.27f, 0.34f)};
        c.Polygon(horn, Paint::Flat(kInk), o);
        c.Polygon(horn, Paint::Gradient(k.plateLight, k.plateDark));
        for (float t : {0.3f, 0.38f})
            c.Stroke({P(0.08f, t - 0.03f), P(0.13f, t - 0.04f + (t - 0.3f) * 0.6f)}, f.L(0.005f),
                     Paint::Flat(Alpha(k.plateDark, 0.9f)));
    }
}

void Glint(Canvas& c, const Frame& f, float u, float v, float r) {
    c.Polygon(Canvas::Star(f.X(u), f.Y(v), f.L(r), f.L(r * 0.2f), 4), Paint::Flat(Alpha(kWhite, 0.9f)));
}

// Planks for wood; stone and gold are panelled instead.
void FrontSurface(Canvas& c, const Frame& f, const Sdf& body, const ChestLook& k) {
    if (k.planks) {
        Planks(c, f, body, {0.655f, 0.77f}, k.woodBottom);
        return;
    }
    for (float s : {0.0f, 1.0f}) {
        float u0 = s ? 0.55f : 0.165f, u1 = s ? 0.835f : 0.45f;
        c.RoundRectOutline(f.X(u0), f.Y(0.605f), f.L(u1 - u0), f.L(0.235f), f.L(0.025f), f.L(0.008f),
                           Paint::Flat(Alpha(Darker(k.woodBottom, 0.4f), 0.45f)));
        // The same outline in a light colour, shifted 0.008 right and down. Dark above and light
        // below make the panel look sunken. The bands painted later cross over both panels.
        c.RoundRectOutline(f.X(u0) + f.L(0.008f), f.Y(0.605f) + f.L(0.008f), f.L(u1 - u0), f.L(0.235f),
                           f.L(0.025f), f.L(0.005f), Paint::Flat(Alpha(Lighter(k.woodTop, 0.5f), 0.35f)));
    }
}

// What lies on the front: the bands (over `banded`, the whole chest when closed), the trim, the
// corner caps, rivets, gems and the lock.
void FrontFittings(Canvas& c, const Frame& f, const Sdf& body, const Sdf& banded, const ChestLook& k,
                   float o) {
    // The bands go first, so that the trim can cross them and the rivets and gems can sit on them.
    // Body gems, at 0.705, lie halfway between the rivets at 0.59 and 0.82.
    VerticalBands(c, f, banded, k, o);
    Trim(c, f, k, o);
    CornerCaps(c, f, body, k, o);
    for (float u : kBands) {
        Rivet(c, f, u, 0.59f, 0.011f, k);
        Rivet(c, f, u, 0.82f, 0.011f, k);
        if (k.bandGems >= 2) SetGem(c, f, u, 0.705f, 0.024f, k);
    }
}

void FrontLock(Canvas& c, const Frame& f, const ChestLook& k, float o) {
    if (k.boss)
        Skull(c, f, k, o);
    else
        Lock(c, f, k, o);
}

void ClosedChest(Canvas& c, const Frame& f, const ChestLook& k, float o) {
    Sdf body = FrameBox(f, kLeft, kBodyTop, kRight, kBodyBottom, 0.03f);
    Sdf lid = ArchedLid(f, kLeft, kRight, 0.28f, 0.41f, kTrimTop + 0.02f);
    // Refers to `body` and `lid` rather than copying them, so it must not be used beyond this
    // function. As one shape it gets one ink outline, with no line between lid and body, and lets
    // the bands run unbroken over both.
    Sdf whole = [&](float x, float y) { return std::min(body(x, y), lid(x, y)); };
    // Before the silhouette, so that the chest covers the roots of the horns.
    if (k.boss) LidHorns(c, f, k, o, 0);
    FillSdf(c, f, whole, o, Paint::Flat(kInk), 0.2f, 0.95f, kLeft - 0.05f, kRight + 0.05f);
    FillSdf(c, f, body, 0, Paint::Gradient(k.woodTop, k.woodBottom), kBodyTop, kBodyBottom, kLeft - 0.05f,
            kRight + 0.05f);
    FillSdf(c, f, lid, 0, Paint::Gradient(k.lidTop, k.lidBottom), 0.28f, kTrimTop + 0.02f, kLeft - 0.05f,
            kRight + 0.05f);
    // The curve of the lid: lit on top, darker towards its front edge.
    c.Ellipse(f.X(0.4f), f.Y(0.325f), f.L(0.17f), f.L(0.028f), Paint::Blur(Alpha(kWhite, 0.35f), f.L(0.02f)));
    FrontSurface(c, f, body, k);
    if (k.planks) Planks(c, f, lid, {0.365f, 0.45f}, k.lidBottom);
    FrontFittings(c, f, body, whole, k, o);
    for (float u : kBands) {
        // A gem takes the rivet's place on the lid's bands; one is enough here, while the body
        // asks for two.
        if (k.bandGems >= 1)
            SetGem(c, f, u, 0.405f, 0.028f, k);
        else
            Rivet(c, f, u, 0.41f, 0.011f, k);
    }
    if (k.lidGem) SetGem(c, f, 0.5f, 0.4f, 0.045f, k);
    // Last of the fittings, since the lock or skull overlaps the trim and the joint.
    FrontLock(c, f, k, o);
    Glint(c, f, 0.22f, 0.325f, 0.03f);
}

void OpenChest(Canvas& c, const Frame& f, const ChestLook& k, float o) {
    Color light = k.glow;
    // The glow behind the chest, then the lid thrown back against it: its inside towards us, its
    // front edge with the trim now at the top.
    c.Circle(f.X(0.5f), f.Y(0.4f), f.L(0.34f), Paint::Blur(Alpha(light, 0.55f), f.L(0.3f)));
    if (k.boss) LidHorns(c, f, k, o, 0.1f);
    const float top = 0.2f, bottom = 0.5f;
    // Narrower at the top (0.67 wide) than at the bottom (0.73), so the lid seems to lean away.
    // Its gradient runs from lidBottom to lidTop, the reverse of the closed lid, because it is
    // seen turned over.
    std::vector<Vec2> lid{f.P(0.165f, top), f.P(0.835f, top), f.P(kRight - 0.005f, bottom),
                          f.P(kLeft + 0.005f, bottom)};
    float round = f.L(0.02f);
    c.Polygon(lid, Paint::Flat(kInk), round + o);
    c.Polygon(lid, Paint::Gradient(k.lidBottom, k.lidTop), round);
    std::vector<Vec2> inside{f.P(0.2f, top + 0.055f), f.P(0.8f, top + 0.055f), f.P(kRight - 0.04f, bottom),
                             f.P(kLeft + 0.04f, bottom)};
    c.Polygon(inside, Paint::Flat(Alpha(kInk, 0.7f)), round * 0.5f + o * 0.5f);
    c.Polygon(inside,
              Paint::Gradient(Darker(k.woodBottom, 0.6f), Mix(Darker(k.woodBottom, 0.3f), light, 0.35f)),
              round * 0.5f);
    if (k.planks)
        for (float v : {0.33f, 0.41f})
            c.Stroke({f.P(0.21f - (v - top) * 0.1f, v), f.P(0.79f + (v - top) * 0.1f, v)}, f.L(0.005f),
                     Paint::Flat(Alpha(kInk, 0.35f)));
    // The trim along the lid's front edge and the ends of its bands.
    std::vector<Vec2> trim{f.P(0.15f, top - 0.03f), f.P(0.85f, top - 0.03f), f.P(0.85f, top + 0.025f),
                           f.P(0.15f, top + 0.025f)};
    c.Polygon(trim, Paint::Flat(kInk), f.L(0.012f) + o * 0.8f);
    c.Polygon(trim, Paint::Gradient(Lighter(k.bandLight, 0.15f), k.bandDark), f.L(0.012f));
    for (float u : kBands) {
        // The bands are drawn towards the middle to suit the narrower far edge: 0.27 becomes about
        // 0.286 and 0.73 about 0.714.
        float x = f.X(0.5f + (u - 0.5f) * 0.93f);
        c.RoundRect(x - f.L(kBandHalf) - o * 0.55f, f.Y(top + 0.02f), f.L(2 * kBandHalf) + o * 1.1f,
                    f.L(0.07f), f.L(0.01f), Paint::Flat(kInk));
        c.RoundRect(x - f.L(kBandHalf), f.Y(top + 0.02f), f.L(2 * kBandHalf), f.L(0.07f) - o * 0.55f,
                    f.L(0.01f), Paint::Gradient(k.bandLight, k.bandDark));
        // x is already in pixels and Rivet expects frame units, so this undoes Frame::X.
        Rivet(c, f, (x - f.ox) / f.S, top + 0.06f, 0.01f, k);
    }
    if (k.lidGem) SetGem(c, f, 0.5f, top, 0.035f, k);
    // Light rising out of the chest, fanning as it goes.
    c.Polygon({f.P(0.22f, 0.5f), f.P(0.78f, 0.5f), f.P(0.96f, 0.0f), f.P(0.04f, 0.0f)},
              Paint::Gradient(Alpha(light, 0), Alpha(light, 0.3f)));
    // Five beams at -0.44 to 0.44 radians from upright, in steps of 0.22, with the second and
    // fourth wider. Each is 2.4 times as wide at its tip, and its colour fades to nothing upwards.
    // The middle tip lies at v = -0.12, above the square.
    for (int i = 0; i < 5; ++i) {
        float a = (-0.44f + 0.22f * i);
        float u = 0.5f + std::sin(a) * 0.62f, v = 0.5f - std::cos(a) * 0.62f;
        float w = 0.022f + 0.012f * (i % 2);
        c.Polygon({f.P(0.5f - w, 0.48f), f.P(0.5f + w, 0.48f), f.P(u + w * 2.4f, v), f.P(u - w * 2.4f, v)},
                  Paint::Gradient(Alpha(light, 0), Alpha(Lighter(light, 0.35f), 0.5f)));
    }
    // The treasure heaped over the rim, lit from within.
    c.Ellipse(f.X(0.5f), f.Y(0.5f), f.L(0.34f), f.L(0.07f),
              Paint::Blur(Alpha(Lighter(light, 0.5f), 0.9f), f.L(0.04f)));
    // Each row is u, v and radius. Order counts: the first six coins form the back row, and the
    // last four overlap them and fill the gaps.
    const float coins[][3] = {{0.22f, 0.515f, 0.04f}, {0.33f, 0.49f, 0.045f}, {0.47f, 0.47f, 0.05f},
                              {0.6f, 0.48f, 0.045f},  {0.74f, 0.5f, 0.042f},  {0.8f, 0.52f, 0.035f},
                              {0.27f, 0.52f, 0.04f},  {0.4f, 0.505f, 0.045f}, {0.54f, 0.5f, 0.048f},
                              {0.67f, 0.51f, 0.045f}};
    for (auto& cn : coins) {
        float x = f.X(cn[0]), y = f.Y(cn[1]), r = f.L(cn[2]);
        // Heights are three quarters of the widths, so the coins look tilted towards the viewer.
        c.Ellipse(x, y, r + o * 0.5f, r * 0.75f + o * 0.5f, Paint::Flat(Darker(kGoldDark, 0.5f)));
        c.Ellipse(x, y, r, r * 0.75f, Paint::Gradient(Lighter(kGold, 0.55f), kGoldDark));
        c.Ellipse(x, y + r * 0.05f, r * 0.55f, r * 0.38f,
                  Paint::Flat(Alpha(Darker(kGoldDark, 0.15f), 0.45f)));
        c.Ellipse(x - r * 0.3f, y - r * 0.35f, r * 0.3f, r * 0.12f, Paint::Flat(Alpha(kWhite, 0.7f)));
    }
    // Loose gems appear just for looks that use gem colours, so Free and Basic chests hold coins
    // alone.
    if (k.lidGem || k.bandGems || k.boss) {
        SetGem(c, f, 0.36f, 0.465f, 0.03f, k);
        SetGem(c, f, 0.63f, 0.455f, 0.028f, k);
    }
    c.Ellipse(f.X(0.5f), f.Y(0.43f), f.L(0.2f), f.L(0.08f),
              Paint::Blur(Alpha(Lighter(light, 0.7f), 0.45f), f.L(0.06f)));
    // The front of the chest, as when closed.
    Sdf body = FrameBox(f, kLeft, kBodyTop, kRight, kBodyBottom, 0.03f);
    // Painted after the treasure, so the front hides the lower parts of the coins and the lid's
    // bottom edge and they seem to be inside. The outline follows the body alone, as the lid has
    // its own.
    FillSdf(c, f, body, o, Paint::Flat(kInk), kBodyTop - 0.05f, 0.95f, kLeft - 0.05f, kRight + 0.05f);
    FillSdf(c, f, body, 0, Paint::Gradient(k.woodTop, k.woodBottom), kBodyTop, kBodyBottom, kLeft - 0.05f,
            kRight + 0.05f);
    FrontSurface(c, f, body, k);
    // `body` is passed for both shapes, so the bands end at the rim instead of running on over a
    // lid.
    FrontFittings(c, f, body, body, k, o);
    FrontLock(c, f, k, o);
    const float sparkles[][3] = {{0.2f, 0.24f, 0.035f}, {0.8f, 0.17f, 0.045f}, {0.64f, 0.05f, 0.03f},
                                 {0.36f, 0.08f, 0.04f}, {0.92f, 0.4f, 0.028f}, {0.08f, 0.42f, 0.03f},
                                 {0.5f, 0.28f, 0.03f},  {0.12f, 0.1f, 0.022f}};
    for (auto& s : sparkles) Sparkle(c, f.X(s[0]), f.Y(s[1]), f.L(s[2]), light);
}

}  // namespace

bool ChestArt::Paint(Canvas& c, std::string_view sprite) {
    constexpr std::string_view prefix = "chest/";
    // Taking a prefix of a shorter or empty name is well defined and simply fails to match, so
    // such names return false with the canvas untouched.
    if (sprite.substr(0, prefix.size()) != prefix) return false;
    auto rest = sprite.substr(prefix.size());
    // The split is at the first slash after the prefix, so anything further stays in the state:
    // "chest/Free/open/x" gives "open/x" and is refused.
    auto slash = rest.find('/');
    if (slash == std::string_view::npos) return false;
    auto state = rest.substr(slash + 1);
    auto type = rest.substr(0, slash);
    if (state != "open" && state != "closed") return false;
    // A new type needs an entry here as well as in LookOf: without this one it is refused, and
    // without the other it is drawn with the Free look.
    if (type != "Free" && type != "Basic" && type != "Power" && type != "Ultra" && type != "Boss")
        return false;
    Chest(c, type, state == "open");
    return true;
}

void ChestArt::Chest(Canvas& c, std::string_view type, bool open) {
    Frame f = SquareFrame(c);
    // The ink width shared by the whole chest, in pixels. The floor of 1.5 applies while the
    // square is smaller than about 83 pixels.
    float o = std::max(1.5f, f.L(0.018f));
    ChestLook k = LookOf(type);
    // The ground shadow goes first so that the chest stands on it. `Paint::` means the paint type
    // even inside this class, because lookup before `::` passes over the member function of the
    // same name.
    c.Ellipse(f.X(0.5f), f.Y(0.885f), f.L(0.43f), f.L(0.055f), Paint::Blur(kShadow, f.L(0.04f)));
    if (open)
        OpenChest(c, f, k, o);
    else
        ClosedChest(c, f, k, o);
}

}  // namespace bv
