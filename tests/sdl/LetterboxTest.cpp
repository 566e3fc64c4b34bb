#include <gtest/gtest.h>

#include "backend/sdl/Letterbox.h"

namespace bv {
namespace {

struct BoxCase {
    int w, h;
    float canvasX, canvasY, ppu;
};

class LetterboxMapping : public ::testing::TestWithParam<BoxCase> {};

TEST_P(LetterboxMapping, CanvasIsCentredAndCornersMapToTheVisibleArea) {
    const BoxCase& c = GetParam();
    Letterbox box(c.w, c.h);
    EXPECT_FLOAT_EQ(box.CanvasX(), c.canvasX);
    EXPECT_FLOAT_EQ(box.CanvasY(), c.canvasY);
    EXPECT_NEAR(box.PixelsPerUnit(), c.ppu, 1e-4);
    // The window's centre is the world's origin; the canvas corners are the edges of 10.8 x 19.2.
    Vec2 centre = box.ToWorld(c.w / 2.0f, c.h / 2.0f);
    EXPECT_NEAR(centre.x, 0, 1e-4);
    EXPECT_NEAR(centre.y, 0, 1e-4);
    Vec2 topLeft = box.ToWorld(c.canvasX, c.canvasY);
    EXPECT_NEAR(topLeft.x, -5.4f, 1e-4);
    EXPECT_NEAR(topLeft.y, 9.6f, 1e-4);
    Vec2 bottomRight = box.ToWorld(c.w - c.canvasX, c.h - c.canvasY);
    EXPECT_NEAR(bottomRight.x, 5.4f, 1e-4);
    EXPECT_NEAR(bottomRight.y, -9.6f, 1e-4);
    // Round trip of a point on the board.
    Vec2 p = box.ToPixels({2.5f, -4.7f});
    Vec2 back = box.ToWorld(p.x, p.y);
    EXPECT_NEAR(back.x, 2.5f, 1e-4);
    EXPECT_NEAR(back.y, -4.7f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxMapping,
                         ::testing::Values(BoxCase{540, 960, 0, 0, 50}, BoxCase{1080, 1920, 0, 0, 100},
                                           BoxCase{1080, 960, 270, 0, 50},    // bars left and right
                                           BoxCase{540, 1200, 0, 120, 50}));  // bars above and below

TEST(Letterbox, BarsAreOutsideTheCanvas) {
    Letterbox box(1080, 960);
    EXPECT_FALSE(box.InsideCanvas(100, 480));
    EXPECT_FALSE(box.InsideCanvas(1000, 480));
    EXPECT_TRUE(box.InsideCanvas(540, 480));
    // A click in the left bar lands beyond the left edge of the world.
    EXPECT_LT(box.ToWorld(100, 480).x, -5.4f);
}

}  // namespace
}  // namespace bv
