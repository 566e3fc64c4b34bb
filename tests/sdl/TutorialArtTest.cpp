#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HostFixture.h"
#include "backend/sdl/ArtPainter.h"
#include "backend/sdl/TriggerAnimations.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace bv {
namespace {

constexpr int kSize = 120;

Canvas PaintedHand(bool pressed) {
    ArtRequest r;
    r.sprite = "tutorial/hand";
    r.width = r.height = kSize;
    r.state = pressed ? ArtState::Pressed : ArtState::Normal;
    Canvas c(kSize, kSize);
    EXPECT_TRUE(ArtPainter::Paint(r, c));
    return c;
}

struct Coverage {
    int pixels = 0;
    double brightness = 0;  // mean over the covered pixels
    int minX = kSize, minY = kSize;
};

Coverage Measure(const Canvas& c) {
    Coverage m;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Color p = c.At(x, y);
            if (p.a < 0.9f) continue;  // the hand, not its soft shadow
            ++m.pixels;
            m.brightness += (p.r + p.g + p.b) / p.a;
            m.minX = std::min(m.minX, x);
            m.minY = std::min(m.minY, y);
        }
    if (m.pixels) m.brightness /= m.pixels;
    return m;
}

TEST(TutorialHand, PointsFromTheMiddleSoAFlippedHandPointsAtTheSameSpot) {
    for (bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed" : "hovering");
        Coverage m = Measure(PaintedHand(pressed));
        EXPECT_GT(m.pixels, kSize * kSize / 12) << "a hand, not a speck";
        // The fingertip is the hand's point furthest up and left, and it is at the middle: a mirrored
        // or turned node (its scale flipped) still touches its target.
        EXPECT_NEAR(m.minX, kSize / 2, kSize * 0.05);
        EXPECT_NEAR(m.minY, kSize / 2, kSize * 0.05);
    }
}

TEST(TutorialHand, PressedIsSmallerAndDarker) {
    Coverage up = Measure(PaintedHand(false)), down = Measure(PaintedHand(true));
    EXPECT_LT(down.pixels, up.pixels * 0.9);
    EXPECT_LT(down.brightness, up.brightness - 0.15);
}

TEST(TutorialShade, ThePieceIsClearInTheLitBoxAndFullShadeAtItsRim) {
    // The piece is laid between flat rectangles of the same shade: its rim must match them exactly.
    const int w = 150, h = 90, feather = 20;
    ArtRequest r;
    r.style = "tutorialShade";
    r.width = w;
    r.height = h;
    r.color = {0.1f, 0.05f, 0.2f, 1};
    r.variant = feather;
    Canvas c(w, h);
    ASSERT_TRUE(ArtPainter::Paint(r, c));
    EXPECT_LT(c.At(w / 2, h / 2).a, 0.01f);
    EXPECT_LT(c.At(feather + 4, h / 2).a, 0.01f) << "the lit box reaches to the feather";
    for (int x = 0; x < w; ++x)
        for (int y : {0, h - 1}) ASSERT_GT(c.At(x, y).a, 0.99f) << x << "," << y;
    for (int y = 0; y < h; ++y)
        for (int x : {0, w - 1}) ASSERT_GT(c.At(x, y).a, 0.99f) << x << "," << y;
    // Half way through the feather the shade is half way.
    EXPECT_NEAR(c.At(feather / 2, h / 2).a, 0.5f, 0.1f);
}

TEST(TutorialLooks, TheHandPressesWithARippleAndSpringsBackWhenReleased) {
    Node hand("touchHint");
    hand.image = ImagePart{"tutorial/hand"};
    hand.animator = AnimatorPart{};
    TriggerAnimations anims;
    struct Case {
        const char* trigger;  // fired just before this frame, or none
        double at;
        bool pressed, ripple;
        int scale;  // -1 smaller than at rest, 0 at rest, 1 larger
    };
    const double down = TriggerAnimations::kPressSeconds, ripple = TriggerAnimations::kRippleSeconds;
    const Case cases[] = {
        {"TapDown", 5.0, true, true, 1},  // shrinks from the hovering size to the pressed picture
        {nullptr, 5.0 + down + 0.01, true, true, 0},
        {nullptr, 5.0 + ripple + 0.01, true, false, 0},  // held while the hand travels
        {"TapUp", 6.0, false, false, -1},                // springs back from the pressed size
        {nullptr, 6.0 + TriggerAnimations::kReleaseSeconds + 0.01, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        if (c.trigger) hand.animator->SetTrigger(c.trigger);
        anims.BeginFrame(c.at);
        TriggerAnimations::Look look = anims.For(hand);
        anims.EndFrame();
        EXPECT_TRUE(hand.animator->triggers.empty()) << "consumed once drawn";
        EXPECT_EQ(look.pressed, c.pressed);
        EXPECT_EQ(look.ripple >= 0, c.ripple);
        int scale = look.scale > 1.05f ? 1 : (look.scale < 0.95f ? -1 : 0);
        EXPECT_EQ(scale, c.scale) << look.scale;
        if (c.scale == 0) {
            EXPECT_FLOAT_EQ(look.scale, 1);
        }
    }
}

TEST(TutorialLooks, TheHighlightBreathesWithGameTime) {
    Node ring("highlightImage");
    ring.image = ImagePart{"tutorial/highlight"};
    TriggerAnimations anims;
    auto at = [&](double t) {
        anims.BeginFrame(t);
        TriggerAnimations::Look look = anims.For(ring);
        anims.EndFrame();
        return look;
    };
    const double half = TriggerAnimations::kPulseSeconds / 2;
    float a = at(3.3).scale, b = at(3.3 + half).scale;
    EXPECT_GT(std::abs(a - b), 0.03f);
    EXPECT_FLOAT_EQ(at(3.3 + 2 * half).scale, a) << "one period later it is where it was";
    EXPECT_FLOAT_EQ(at(3.3).scale, a) << "the same game time looks the same";
}

// The whole frame as drawn (ARGB), for comparing two draws of the same scene.
std::vector<Uint32> ReadFrame(SDL_Renderer* renderer, int w, int h) {
    std::vector<Uint32> px(static_cast<std::size_t>(w) * h);
    SDL_Rect all{0, 0, w, h};
    SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
    return px;
}

float Brightness(Uint32 p) {
    return (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)) / 765.0f;
}

TEST_F(HostTest, TheTutorialShadeDimsAllButTheLitControl) {
    WindowHost& host = Open(true);
    host.Advance(0.5);
    Node& root = host.App().GetWorld().SceneRoot();
    Node* shade = root.Find("backgroundPanel");
    Node* spot = root.Find("overlayImage");
    Node* tapTarget = root.Find("highlightButton");
    ASSERT_TRUE(shade && spot && tapTarget);
    // A spot over the grass between the roads, where every line through it crosses bright ground.
    const Vec2 at{0, 1.0f}, size{2.0f, 1.2f};
    constexpr int W = 540, H = 960;
    host.Draw();
    std::vector<Uint32> plain = ReadFrame(host.Renderer(), W, H);

    // The tap target alone is invisible: the frame does not change.
    tapTarget->SetWorldPosition(at);
    tapTarget->size = size;
    tapTarget->SetActive(true);
    host.Draw();
    EXPECT_EQ(ReadFrame(host.Renderer(), W, H), plain);

    spot->SetWorldPosition(at);
    spot->size = size + Vec2{0.4f, 0.4f};
    spot->SetActive(true);
    shade->SetActive(true);
    host.Draw();
    std::vector<Uint32> lit = ReadFrame(host.Renderer(), W, H);

    const float flat = 1 - shade->WorldAlpha();
    Vec2 centre = host.Box().ToPixels(at);
    float ppu = host.Box().PixelsPerUnit();
    auto ratio = [&](int x, int y) {
        std::size_t i = static_cast<std::size_t>(y) * W + x;
        return Brightness(lit[i]) / Brightness(plain[i]);
    };
    auto bright = [&](int x, int y) { return Brightness(plain[static_cast<std::size_t>(y) * W + x]) > 0.3f; };
    int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
    for (Vec2 d : {Vec2{0, 0}, Vec2{0.8f, 0.4f}, Vec2{-0.8f, -0.4f}}) {
        int x = cx + static_cast<int>(d.x * ppu), y = cy + static_cast<int>(d.y * ppu);
        ASSERT_TRUE(bright(x, y));
        EXPECT_GT(ratio(x, y), 0.85f) << "what the spot lights shows as it is";
    }
    // Walking out from the lit box along the row and the column through it, the screen only grows
    // darker, down to the flat shade well past the feather: no undimmed or doubly dimmed line where
    // the soft piece meets the flat shade around it.
    struct Walk {
        int dx, dy;
        float from, far;  // pixels from the centre: the lit box's edge, past the feather
    };
    float hx = spot->size.x / 2 * ppu, hy = spot->size.y / 2 * ppu, margin = 0.1f * ppu, past = 0.5f * ppu;
    const Walk walks[] = {{1, 0, hx + margin, hx + past},
                          {-1, 0, hx + margin, hx + past},
                          {0, 1, hy + margin, hy + past},
                          {0, -1, hy + margin, hy + past}};
    int checked = 0;
    for (const Walk& w : walks) {
        SCOPED_TRACE(::testing::Message() << "walking " << w.dx << "," << w.dy);
        float previous = 2;
        for (int k = static_cast<int>(w.from);; ++k) {
            int x = cx + w.dx * k, y = cy + w.dy * k;
            if (x < 0 || y < 0 || x >= W || y >= H) break;
            if (!bright(x, y)) continue;
            float q = ratio(x, y);
            ASSERT_LE(q, previous + 0.04f) << "at " << k << " pixels";
            if (k > w.far) {
                ASSERT_NEAR(q, flat, 0.04f) << "at " << k << " pixels";
            }
            previous = q;
            ++checked;
        }
    }
    EXPECT_GT(checked, 600);
}

TEST_F(HostTest, TheHandPointsAtItsNodeHoweverItIsFlipped) {
    WindowHost& host = Open(true);
    host.Advance(0.5);
    constexpr int W = 540, H = 960;
    host.Draw();
    std::vector<Uint32> plain = ReadFrame(host.Renderer(), W, H);
    Node& hand = host.App().GetWorld().SceneRoot().CreateChild("probeHand");
    hand.z = 100;
    hand.size = {2.6f, 2.6f};
    hand.image = ImagePart{"tutorial/hand"};
    const Vec2 at{0, 1.0f};
    hand.SetWorldPosition(at);
    Vec2 tip = host.Box().ToPixels(at);
    struct Case {
        Vec2 scale;  // as HandMove::Face sets it
        int sx, sy;  // the side of the tip the hand lies on
    };
    for (Case c : {Case{{1, 1}, 1, 1}, Case{{-1, 1}, -1, 1}, Case{{-1, -1}, -1, -1}}) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale.x << "," << c.scale.y);
        hand.SetLocalScale(c.scale);
        host.Draw();
        std::vector<Uint32> drawn = ReadFrame(host.Renderer(), W, H);
        int changed = 0, wrongSide = 0, nearTip = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                std::size_t i = static_cast<std::size_t>(y) * W + x;
                if (drawn[i] == plain[i]) continue;
                ++changed;
                float dx = (x - tip.x) * c.sx, dy = (y - tip.y) * c.sy;
                // The round fingertip and its outline reach a little past the point it touches.
                wrongSide += dx < -8 || dy < -8;
                nearTip += std::abs(dx) < 6 && std::abs(dy) < 6;
            }
        EXPECT_GT(changed, 1500);
        EXPECT_EQ(wrongSide, 0) << "the hand lies beyond its fingertip";
        EXPECT_GT(nearTip, 10) << "the fingertip touches the node's point";
    }
}

}  // namespace
}  // namespace bv
