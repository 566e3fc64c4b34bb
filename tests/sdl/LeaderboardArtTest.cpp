/*
 * Paints the leaderboard pictures into in-memory canvases, with no window, and judges them by
 * their pixels. Painted goes through ArtPainter by sprite name and Visible counts what came out;
 * the refused names go straight to LeaderboardArt, so the answer there is its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "backend/sdl/ArtPainter.h"
#include "backend/sdl/LeaderboardArt.h"

namespace bv {
namespace {

// Writes the painter's answer to known, which must not be null, and returns the canvas even when
// that answer is false.
Canvas Painted(const std::string& sprite, bool* known, int w = 64, int h = 64) {
    ArtRequest r;
    r.sprite = sprite;
    r.width = w;
    r.height = h;
    Canvas c(w, h);
    *known = ArtPainter::Paint(r, c);
    return c;
}

int Visible(const Canvas& c) {
    int n = 0;
    // The comparison adds 1 per pixel above a tenth of full alpha, so a faint haze does not count
    // as painted.
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) n += c.At(x, y).a > 0.1f;
    return n;
}

TEST(LeaderboardArt, EveryPictureOfThePopupPaintsSomethingAndNeighboursOfThemNothing) {
    for (const char* s :
         {"leaderboard/tabActive", "leaderboard/tabInactive", "leaderboard/rankPlate", "leaderboard/star/1",
          "leaderboard/star/2", "leaderboard/star/3", "leaderboard/loading", "leaderboard/offline"}) {
        bool known = false;
        Canvas c = Painted(s, &known);
        EXPECT_TRUE(known) << s;
        // 300 of the 64 x 64 = 4096 pixels is about 7 percent: enough to rule out stray specks,
        // low enough for a thin shape.
        EXPECT_GT(Visible(c), 300) << s;
    }
    Canvas probe(8, 8);
    for (const char* s :
         {"leaderboard/star/4", "leaderboard/star/", "leaderboard/tab", "leaderboards/loading"})
        EXPECT_FALSE(LeaderboardArt::Paint(probe, s)) << s;
}

// Gold, silver and bronze are told apart by their colour where the star's upper arm is.
TEST(LeaderboardArt, TheThreeStarsAreGoldSilverAndBronze) {
    bool known = false;
    auto arm = [&](int place) {
        Canvas c = Painted("leaderboard/star/" + std::to_string(place), &known, 96, 96);
        Color p = c.At(48, 22);  // premultiplied; the arm is opaque
        EXPECT_GT(p.a, 0.99f) << place;
        return p;
    };
    Color gold = arm(1), silver = arm(2), bronze = arm(3);
    EXPECT_GT(gold.r - gold.b, 0.4f) << "gold is warm and bright";
    EXPECT_GT(gold.g, 0.6f);
    EXPECT_LT(std::abs(silver.r - silver.b), 0.12f) << "silver is grey";
    EXPECT_GT(bronze.r - bronze.b, 0.3f) << "bronze is warm";
    EXPECT_LT(bronze.g, gold.g - 0.1f) << "and darker than gold";
}

}  // namespace
}  // namespace bv
