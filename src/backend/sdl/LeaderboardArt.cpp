/*
 * Draws the leaderboard popup's pictures from plain shapes, sized to whatever canvas it gets.
 * Paint cuts the prefix off the sprite name and picks one painter; nothing is kept between calls,
 * so the painters don't depend on each other. Inside a painter the order matters, since later
 * shapes cover earlier ones: dark ink first, then the coloured face, then highlights. Sizes mostly
 * follow the shorter side S, with floors of a pixel or two so that outlines survive on tiny
 * canvases.
 */
#include "backend/sdl/LeaderboardArt.h"

#include <algorithm>
#include <cmath>

#include "backend/sdl/Palette.h"

namespace bv {

using namespace palette;

namespace {

constexpr float kPi = 3.14159265f;

bool StartsWith(std::string_view s, std::string_view prefix) {
    // substr cuts the count to what is there, so a name shorter than the prefix just compares
    // unequal.
    return s.substr(0, prefix.size()) == prefix;
}

struct Medal {
    Color light, base, dark, core;
};

Medal MedalOf(int place) {
    switch (place) {
        case 1:
            return {Hex(0xfff1a8), Hex(0xffc93c), Hex(0xc77a0e), Hex(0x8a4e06)};
        case 2:
            return {Hex(0xffffff), Hex(0xc9d3de), Hex(0x7d8a99), Hex(0x4c5663)};
        default:
            // Any place but 1 and 2 gets bronze; Paint itself passes only 1 to 3.
            return {Hex(0xf6c79a), Hex(0xd0894e), Hex(0x8e4f22), Hex(0x5e3315)};
    }
}

}  // namespace

bool LeaderboardArt::Paint(Canvas& c, std::string_view s) {
    if (!StartsWith(s, "leaderboard/")) return false;
    // 12 is the length of "leaderboard/", so the two change together. For a star the last
    // character left is the place: "star/2" gives '2' - '0' = 2.
    s = s.substr(12);
    if (s == "tabActive" || s == "tabInactive")
        Tab(c, s == "tabActive");
    else if (s == "rankPlate")
        RankPlate(c);
    else if (s == "star/1" || s == "star/2" || s == "star/3")
        Star(c, s.back() - '0');
    else if (s == "loading")
        Spinner(c);
    else if (s == "offline")
        Offline(c);
    else
        return false;
    return true;
}

void LeaderboardArt::Tab(Canvas& c, bool active) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float S = std::min(w, h);
    float r = S * 0.3f, o = std::max(1.5f, S * 0.05f);
    // The tab in front is warm and lifted; the one behind is a flat slate, a little lower.
    Color base = active ? Hex(0xe8872a) : Hex(0x3a4d66);
    float top = active ? 0 : S * 0.08f;
    // Paint:: still names the paint type here although the class has a method Paint, because
    // lookup before :: ignores functions. A bare Paint in these methods would find the method.
    c.RoundRect(0, top + S * 0.05f, w, h - top - S * 0.05f, r, Paint::Blur(kShadow, S * 0.05f));
    c.RoundRect(0, top, w, h - top - S * 0.04f, r, Paint::Flat(kInk));
    // This darker face fills the inside of the rim and the lighter one stops 78% of the way down,
    // so a dark lip shows below it. The radius r - o keeps the corners parallel to the rim.
    c.RoundRect(o, top + o, w - 2 * o, h - top - 2 * o - S * 0.04f, r - o, Paint::Flat(Darker(base, 0.3f)));
    c.RoundRect(o, top + o, w - 2 * o, (h - top) * 0.78f - o, r - o,
                Paint::Gradient(Lighter(base, active ? 0.25f : 0.1f), base));
    if (active) {
        c.RoundRect(o + r * 0.6f, top + (h - top) * 0.1f, w - 2 * o - r * 1.2f, (h - top) * 0.26f, r * 0.5f,
                    Paint::Flat(Alpha(kWhite, 0.28f)));
        // A bright line under the tab in front joins it to the list.
        c.RoundRect(w * 0.2f, h - S * 0.12f, w * 0.6f, S * 0.08f, S * 0.04f, Paint::Flat(Hex(0xffe7a3)));
    }
}

void LeaderboardArt::RankPlate(Canvas& c) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f, r = S * 0.46f;
    float o = std::max(1.5f, S * 0.07f);
    c.Circle(cx, cy, r, Paint::Flat(kInk));
    c.Circle(cx, cy, r - o, Paint::Gradient(Hex(0x4a6282), Hex(0x2a3a52)));
    c.Ellipse(cx, cy - r * 0.45f, r * 0.55f, r * 0.2f, Paint::Blur(Alpha(kWhite, 0.18f), S * 0.04f));
}

void LeaderboardArt::Star(Canvas& c, int place) {
    Medal m = MedalOf(place);
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f + S * 0.03f;
    float R = S * 0.48f, o = std::max(1.5f, S * 0.05f);
    c.Circle(cx, cy, R * 0.95f, Paint::Blur(Alpha(m.base, 0.45f), S * 0.08f));
    // The points stop at R - o, which leaves room for the ink rim inside R: with S = 100 that is
    // 48 - 5 = 43. Canvas:: is needed because a bare Star is this method.
    auto outer = Canvas::Star(cx, cy, R - o, (R - o) * 0.5f, 5);
    c.Polygon(outer, Paint::Flat(kInk), o);
    c.Polygon(outer, Paint::Gradient(m.light, m.dark));
    // Bevel: the upper points catch the light.
    c.Polygon(Canvas::Star(cx, cy - S * 0.02f, (R - o) * 0.78f, (R - o) * 0.4f, 5),
              Paint::Gradient(Lighter(m.base, 0.35f), m.base));
    // A dark medallion in the middle, so the white rank number reads on every metal.
    c.Circle(cx, cy + S * 0.01f, R * 0.3f, Paint::Flat(Alpha(kInk, 0.7f)));
    c.Circle(cx, cy + S * 0.01f, R * 0.26f, Paint::Gradient(m.core, Darker(m.core, 0.3f)));
    c.Circle(cx - R * 0.3f, cy - R * 0.38f, S * 0.04f, Paint::Flat(Alpha(kWhite, 0.9f)));
}

void LeaderboardArt::Spinner(Canvas& c) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    float ring = S * 0.36f, dot = S * 0.075f;
    for (int i = 0; i < 12; ++i) {
        // The head of the spinner points up; the tail fades behind it, clockwise.
        float a = -kPi / 2 - static_cast<float>(i) * kPi / 6;
        float x = cx + ring * std::cos(a), y = cy + ring * std::sin(a);
        // k falls from 1 at the head to 1/12 at the last dot, which is drawn at about 63% of full
        // size and 31% opacity.
        float k = 1.0f - static_cast<float>(i) / 12.0f;
        c.Circle(x, y, dot * (0.6f + 0.4f * k) + std::max(1.0f, S * 0.012f),
                 Paint::Flat(Alpha(kInk, 0.35f * k)));
        c.Circle(x, y, dot * (0.6f + 0.4f * k),
                 Paint::Flat(Alpha(Mix(Hex(0x6a7f99), kGold, k), 0.25f + 0.75f * k)));
    }
}

void LeaderboardArt::Offline(Canvas& c) {
    float S = static_cast<float>(std::min(c.Width(), c.Height()));
    float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f + S * 0.12f;
    float t = std::max(2.0f, S * 0.075f);
    Color arc = Hex(0xc8d6e6);
    // The signal's arcs above a dot, crossed out.
    auto arcPoints = [&](float r) {
        std::vector<Vec2> pts;
        for (int i = 0; i <= 16; ++i) {
            // The sweep runs from about -140 to -40 degrees, centred on straight up because y
            // grows downwards.
            float a = -kPi * 0.78f + static_cast<float>(i) * (kPi * 0.56f) / 16;
            pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        return pts;
    };
    for (float r : {S * 0.42f, S * 0.28f, S * 0.14f}) {
        auto pts = arcPoints(r);
        c.Stroke(pts, t * 0.5f + std::max(1.0f, S * 0.015f), Paint::Flat(kInk));
        c.Stroke(pts, t * 0.5f, Paint::Flat(arc));
    }
    c.Circle(cx, cy, t * 0.8f, Paint::Flat(kInk));
    c.Circle(cx, cy, t * 0.6f, Paint::Flat(arc));
    std::vector<Vec2> slash{{cx - S * 0.36f, cy - S * 0.5f}, {cx + S * 0.36f, cy + S * 0.02f}};
    // The slash goes last so that it lies over the arcs.
    c.Stroke(slash, t * 0.75f, Paint::Flat(kInk));
    c.Stroke(slash, t * 0.5f, Paint::Flat(Hex(0xe8474f)));
}

}  // namespace bv
