/*
 * Checks the chest and card pictures by counting pixels in chosen regions, painting them through
 * the same dispatch as other art. Region bounds are worked out as percentages of the picture size,
 * and two helpers do the counting: one for coverage, one for colour change between two pictures.
 * The final test instead opens a window host, draws whole frames and compares them with a frame
 * taken before the bar was added, to see how the fill cuts it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "backend/sdl/ArtPainter.h"
#include "backend/sdl/CardArt.h"
#include "backend/sdl/ChestArt.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace bv {
namespace {

const char* kChests[] = {"Free", "Basic", "Power", "Ultra", "Boss"};
const char* kRarities[] = {"Common", "Rare", "Epic", "Legendary"};

// Painted as the renderer paints a node: through the one dispatch, at the size it takes.
Canvas Painted(const std::string& sprite, int w, int h, bool* known = nullptr) {
    ArtRequest r;
    r.sprite = sprite;
    r.width = w;
    r.height = h;
    Canvas c(w, h);
    bool painted = ArtPainter::Paint(r, c);
    // Callers that don't care whether the name was recognised pass nothing.
    if (known) *known = painted;
    return c;
}

// Counts the pixels above the given alpha. The region takes in x0 and y0 but stops before x1 and
// y1, so neighbouring regions share no pixel.
int Covered(const Canvas& c, int x0, int y0, int x1, int y1, float alpha = 0.1f) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += c.At(x, y).a > alpha;
    return n;
}

// Share of pixels of a region whose colour differs noticeably between two pictures.
double Differing(const Canvas& a, const Canvas& b, int x0, int y0, int x1, int y1, float by = 0.06f) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color p = a.At(x, y), q = b.At(x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a) > by;
        }
    // The region's area is the divisor, so a region must hold at least one pixel.
    return static_cast<double>(n) / ((x1 - x0) * (y1 - y0));
}

struct Sized {
    std::string sprite;
    int w, h;
};

// Each name is paired with a size of suitable shape, as cards are upright and bars long and flat.
// A new picture has to be added here to be covered by the test below.
std::vector<Sized> EveryNewPicture() {
    std::vector<Sized> all;
    for (const char* t : kChests)
        for (const char* state : {"closed", "open"})
            all.push_back({std::string("chest/") + t + "/" + state, 96, 96});
    for (const char* r : kRarities) {
        all.push_back({std::string("card/back/") + r, 76, 100});
        all.push_back({std::string("card/glow/") + r, 120, 120});
    }
    for (const char* s : {"card/new", "card/lockIcon", "ui/upgradeArrow", "icon/towerSpawner",
                          "icon/towerSpot", "icon/gem5", "icon/gem20", "icon/gem50"})
        all.push_back({s, 64, 64});
    all.push_back({"card/locked", 76, 100});
    all.push_back({"ui/barGreen", 160, 20});
    all.push_back({"ui/barYellow", 160, 20});
    return all;
}

TEST(CardChestArt, EveryPictureOfTheCardAndChestScreensPaintsSomething) {
    for (const Sized& s : EveryNewPicture()) {
        bool known = false;
        Canvas c = Painted(s.sprite, s.w, s.h, &known);
        EXPECT_TRUE(known) << s.sprite;
        // The bound follows the size: 768 pixels for a chest at 96 by 96, 266 for a bar at 160 by
        // 20.
        EXPECT_GT(Covered(c, 0, 0, s.w, s.h), s.w * s.h / 12) << s.sprite;
    }
}

TEST(CardChestArt, NamesCloseToThemPaintNothing) {
    const char* unknown[] = {"chest/Gold/closed", "chest/Free/ajar",  "chest/Free", "chest/",
                             "chest/free/open",   "card/back/Mythic", "card/back/", "card/glow/common",
                             "card/lock",         "card/newer",       "icon/gem7",  "icon/towerspot",
                             "ui/barRed",         "ui/upgradeArrows"};
    for (const char* s : unknown) {
        Canvas c(64, 64);
        // Both painters share one canvas, and the second runs only when the first has refused the
        // name. A stray pixel from either is caught by the next check.
        EXPECT_FALSE(ChestArt::Paint(c, s) || CardArt::Paint(c, s)) << s;
        EXPECT_FALSE(c.AnyVisible(0, 0, 64, 64)) << s;
        // Starts as true, so the false expected below has to come from Painted.
        bool known = true;
        Painted(s, 64, 64, &known);
        EXPECT_FALSE(known) << s << " reached another painter";
    }
}

TEST(ChestArt, TheBodyStaysPutWhenTheLidOpensAndLightRisesAboveIt) {
    const int S = 160;
    for (const char* t : kChests) {
        SCOPED_TRACE(t);
        Canvas closed = Painted(std::string("chest/") + t + "/closed", S, S);
        Canvas open = Painted(std::string("chest/") + t + "/open", S, S);
        // The front of the chest below the lid is the same picture, so swapping the two in one box
        // opens the lid and moves nothing else.
        EXPECT_LT(Differing(closed, open, S * 17 / 100, S * 60 / 100, S * 83 / 100, S * 86 / 100), 0.01);
        // The strip is 24% of the height and at least 60% of it must be solid: 3686 pixels at this
        // size, or about 97 in each of its 38 rows.
        EXPECT_GT(Covered(closed, 0, S * 62 / 100, S, S * 86 / 100, 0.99f), S * S * 0.6 * 0.24);
        // Above the closed lid there is nothing; open, the light and its sparkles are there.
        EXPECT_EQ(Covered(closed, 0, 0, S, S / 8, 0.02f), 0);
        // A tenth of the top strip, 320 of its 3200 pixels, has to be lit.
        EXPECT_GT(Covered(open, 0, 0, S, S / 8, 0.1f), S * S / 8 / 10);
    }
}

TEST(ChestArt, EachTypeHasItsOwnLook) {
    const int S = 96;
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j) {
            Canvas a = Painted(std::string("chest/") + kChests[i] + "/closed", S, S);
            Canvas b = Painted(std::string("chest/") + kChests[j] + "/closed", S, S);
            // With 0.3 as the pixel limit, a slight change of shade doesn't count; at least 461 of
            // the 9216 pixels must differ clearly.
            EXPECT_GT(Differing(a, b, 0, 0, S, S, 0.3f), 0.05) << kChests[i] << " vs " << kChests[j];
        }
}

TEST(CardArt, RaritiesDifferAndTheLockedShadeFitsTheCard) {
    const int W = 76, H = 100;
    Canvas locked = Painted("card/locked", W, H);
    for (int i = 0; i < 4; ++i) {
        Canvas back = Painted(std::string("card/back/") + kRarities[i], W, H);
        // Starting at i + 1 compares each pair once and never a rarity with itself.
        for (int j = i + 1; j < 4; ++j) {
            Canvas other = Painted(std::string("card/back/") + kRarities[j], W, H);
            EXPECT_GT(Differing(back, other, 0, 0, W, H, 0.3f), 0.1)
                << kRarities[i] << " vs " << kRarities[j];
        }
        // Laid over a card, the shade covers it to its rounded corners and not past them.
        int mismatched = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) mismatched += (back.At(x, y).a > 0.5f) != (locked.At(x, y).a > 0.3f);
        // One pixel in a hundred, 76 here, may disagree, which leaves room for smoothed corners.
        EXPECT_LT(mismatched, W * H / 100) << kRarities[i];
    }
    // Away from the padlock the card shows through, dimmed; the padlock itself is solid.
    float band = locked.At(W / 2, H * 88 / 100).a;
    EXPECT_GT(band, 0.4f);
    EXPECT_LT(band, 0.85f);
    // The box is 40% of the width by 30% of the height, or 0.12 of the card, and 40% of it must be
    // solid: 365 pixels.
    EXPECT_GT(Covered(locked, W * 3 / 10, H * 3 / 10, W * 7 / 10, H * 6 / 10, 0.99f), W * H * 0.12 * 0.4);
}

TEST(CardArt, TheGlowFadesOutBeforeItsEdges) {
    // The rim is 6 pixels wide at this size, since 160 / 25 is cut to a whole number.
    const int S = 160, rim = S / 25;
    for (const char* r : kRarities) {
        Canvas glow = Painted(std::string("card/glow/") + r, S, S);
        float edge = 0;
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x)
                if (x < rim || y < rim || x >= S - rim || y >= S - rim)
                    edge = std::max(edge, glow.At(x, y).a);
        // The strongest rim pixel decides, not the average, so one visible spot at the border
        // fails the test.
        EXPECT_LT(edge, 0.03f) << r;
        EXPECT_GT(glow.At(S / 2, S / 2).a, 0.8f) << r;
    }
}

// The whole frame as drawn (ARGB).
std::vector<Uint32> ReadFrame(SDL_Renderer* renderer, int w, int h) {
    std::vector<Uint32> px(static_cast<std::size_t>(w) * h);
    SDL_Rect all{0, 0, w, h};
    // A row is w * 4 bytes with no padding, so pixel (x, y) is found at y * w + x.
    SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
    return px;
}

TEST_F(HostTest, ACardsBarIsCutToItsFillFromTheLeft) {
    constexpr int W = 540, H = 960;
    WindowHost& host = Open(true, W, H);
    host.Advance(0.5);
    Node& root = host.App().GetWorld().SceneRoot();
    host.Draw();
    // The frame without a bar, which all later ones are compared with. The host isn't advanced
    // after this, so only the bar should make a difference.
    std::vector<Uint32> plain = ReadFrame(host.Renderer(), W, H);
    const Vec2 at{0, 1.0f}, size{4.0f, 0.4f};
    // These are opposite corners of the bar. Averaging their heights gives its middle row
    // whichever way the pixel axis runs.
    Vec2 left = host.Box().ToPixels(at - size * 0.5f), right = host.Box().ToPixels(at + size * 0.5f);
    int y = static_cast<int>((left.y + right.y) / 2);
    // Share of a stretch of the bar's middle row (fractions of its length) drawn differently.
    auto changed = [&](const std::vector<Uint32>& frame, float from, float to) {
        int x0 = static_cast<int>(left.x + (right.x - left.x) * from);
        int x1 = static_cast<int>(left.x + (right.x - left.x) * to), n = 0;
        for (int x = x0; x < x1; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * W + x;
            n += frame[i] != plain[i];
        }
        return static_cast<double>(n) / (x1 - x0);
    };
    for (const char* sprite : {"ui/barGreen", "ui/barYellow"}) {
        SCOPED_TRACE(sprite);
        Node& bar = root.CreateChild("cardBar");
        bar.SetWorldPosition(at);
        bar.size = size;
        bar.z = 1000;
        bar.image = ImagePart{sprite, 0.5f};
        host.Draw();
        std::vector<Uint32> half = ReadFrame(host.Renderer(), W, H);
        // The stretches stop short of the bar's ends and of the cut at 0.5, so smoothing or
        // rounding there can't upset the result.
        EXPECT_GT(changed(half, 0.05f, 0.45f), 0.95);
        EXPECT_EQ(changed(half, 0.55f, 0.95f), 0.0);
        bar.image->fill = 1;
        host.Draw();
        // The stretch that was untouched at half fill must now be painted.
        EXPECT_GT(changed(ReadFrame(host.Renderer(), W, H), 0.55f, 0.95f), 0.95);
        bar.image->fill = 0;
        host.Draw();
        // With no fill the whole middle row has to match the bare frame exactly, ends included.
        EXPECT_EQ(changed(ReadFrame(host.Renderer(), W, H), 0, 1), 0.0);
        // The bare frame is taken only once, so this bar must be gone before the next one is drawn
        // and compared.
        bar.SetActive(false);
    }
}

}  // namespace
}  // namespace bv
