/*
 * Paints pictures by name into in-memory canvases and judges them by their pixels, with no stored
 * reference images. Two measures do the comparing: one looks only at which pixels are covered, the
 * other at colour and alpha together. The tower tests use them to keep races and tiers apart, the
 * next tests check known and unknown names, and the last reads a converted surface to check smooth
 * edges.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backend/sdl/ArtPainter.h"
#include "backend/sdl/Canvas.h"

namespace bv {
namespace {

constexpr int kSize = 96;

// Paint's result is dropped here, so a name it doesn't know still gives a canvas, holding the
// fallback picture.
Canvas Painted(const std::string& sprite, const std::string& style = "", Color color = {1, 1, 1, 1},
               ArtState state = ArtState::Normal, int w = kSize, int h = kSize) {
    ArtRequest r;
    r.sprite = sprite;
    r.style = style;
    r.width = w;
    r.height = h;
    r.color = color;
    r.state = state;
    Canvas c(w, h);
    ArtPainter::Paint(r, c);
    return c;
}

// Share of pixels whose coverage differs (inside in one picture, outside in the other).
double SilhouetteDifference(const Canvas& a, const Canvas& b) {
    // Both canvases are read over kSize by kSize, so they must have been painted at the default
    // size.
    int diff = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) diff += (a.At(x, y).a > 0.5f) != (b.At(x, y).a > 0.5f);
    return static_cast<double>(diff) / (kSize * kSize);
}

// Share of pixels whose four channel differences add up to more than 0.2. Red off by 0.1 and green
// by 0.15 make 0.25 and count, though neither would alone.
double ColourDifference(const Canvas& a, const Canvas& b) {
    int diff = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Color p = a.At(x, y), q = b.At(x, y);
            diff +=
                std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a) > 0.2f;
        }
    return static_cast<double>(diff) / (kSize * kSize);
}

const char* kRaces[] = {"SingleTarget", "Poison", "Freeze", "Splash", "Break"};

TEST(TowerArt, EveryRaceHasItsOwnShape) {
    // The board must read without colour: compare the outlines, not the fills.
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j) {
            Canvas a = Painted(std::string("tower/") + kRaces[i] + "/1");
            Canvas b = Painted(std::string("tower/") + kRaces[j] + "/1");
            // 0.04 of 96 * 96 pixels means at least 369 must be covered in one outline and not in
            // the other.
            EXPECT_GT(SilhouetteDifference(a, b), 0.04) << kRaces[i] << " vs " << kRaces[j];
        }
}

TEST(TowerArt, HigherTiersAddDetail) {
    for (const char* race : kRaces) {
        Canvas previous = Painted(std::string("tower/") + race + "/1");
        for (int tier = 2; tier <= 4; ++tier) {
            Canvas next = Painted(std::string("tower/") + race + "/" + std::to_string(tier));
            EXPECT_GT(ColourDifference(previous, next), 0.02) << race << " tier " << tier;
            // Each tier is compared with the one just below it, not with tier 1, so every single
            // step up has to show.
            previous = std::move(next);
        }
    }
}

TEST(Art, UnknownPicturesFallBackToTheNodeColour) {
    Color purple{0.6f, 0.3f, 0.8f, 1};
    ArtRequest r;
    r.sprite = "gadget/unheard-of";
    r.width = r.height = kSize;
    r.color = purple;
    Canvas c(kSize, kSize);
    // False means the name was not recognised, not that the canvas stayed empty: the checks below
    // read the fallback drawn on it.
    EXPECT_FALSE(ArtPainter::Paint(r, c));
    Color mid = c.At(kSize / 2, kSize / 2);
    ASSERT_GT(mid.a, 0.99f);
    EXPECT_NEAR(mid.r, purple.r, 0.1f);
    EXPECT_NEAR(mid.g, purple.g, 0.1f);
    EXPECT_NEAR(mid.b, purple.b, 0.1f);
    // The fallback already has the node's colour painted in, so tinting it again would apply that
    // colour twice.
    EXPECT_FALSE(ArtPainter::TintedByNodeColor(r));
    r.sprite = "icon/gem";
    EXPECT_TRUE(ArtPainter::TintedByNodeColor(r));
}

TEST(Art, KnownPicturesAreDrawnForEveryNameInUse) {
    const char* sprites[] = {"icon/gem",
                             "icon/coin",
                             "icon/energy",
                             "icon/cards",
                             "icon/shop",
                             "ui/trash",
                             "ui/levelBox/general",
                             "ui/levelBox/boss",
                             "slot/merge",
                             "slot/fire",
                             "slot/locked",
                             "enemy/Green",
                             "enemy/Shield",
                             "enemy/Boss",
                             "enemy/ice",
                             "enemy/shield",
                             "fx/acid",
                             "fx/poison",
                             "fx/slow",
                             "projectile/Freeze",
                             "trap/poison",
                             "bg/area3",
                             "tower/Break/4",
                             "tutorial/hand",
                             "tutorial/highlight",
                             "tutorial/firePosition",
                             "tutorial/reminder",
                             "tutorial/gem",
                             "fx/ripple"};
    for (const char* s : sprites) {
        ArtRequest r;
        r.sprite = s;
        r.width = r.height = 64;
        Canvas c(64, 64);
        // A recognised name could still draw next to nothing, so the visible pixels are counted as
        // well; 40 of 4096 is about one in a hundred.
        EXPECT_TRUE(ArtPainter::Paint(r, c)) << s;
        int visible = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) visible += c.At(x, y).a > 0.1f;
        EXPECT_GT(visible, 40) << s;
    }
}

TEST(Canvas, EdgesAreSmoothAndKeepTheirColourOnATransparentGround) {
    Canvas c(40, 40);
    c.Circle(20, 20, 12.3f, Paint::Flat({1, 0, 0, 1}));
    SDL_Surface* s = c.ToSurface();
    ASSERT_NE(s, nullptr);
    int partial = 0, full = 0;
    for (int y = 0; y < 40; ++y) {
        // The pitch is in bytes and may be larger than the row's pixels, so the row is found on a
        // byte pointer before the cast to 32-bit pixels.
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < 40; ++x) {
            Uint32 p = row[x];
            // The shifts read the pixel as alpha, red, green, blue from the top byte down.
            Uint32 a = p >> 24;
            if (a == 255) ++full;
            if (a > 0 && a < 255) {
                ++partial;
                // A half-covered edge pixel is still pure red, only less opaque: no dark fringe.
                EXPECT_GE((p >> 16) & 0xff, 250u);
                EXPECT_LE((p >> 8) & 0xff, 4u);
            }
        }
    }
    // The surface belongs to the test. The checks in the loop don't return on failure, so this
    // line is reached.
    SDL_FreeSurface(s);
    EXPECT_GT(partial, 40);
    // The disc's area is about 475 pixels, and edge pixels are left out of the full count, so
    // anything from 416 to 535 passes.
    EXPECT_NEAR(full, 3.14159 * 12.3 * 12.3, 60);
}

}  // namespace
}  // namespace bv
