#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/sdl/SceneRenderer.h"
#include "backend/sdl/TextRenderer.h"
#include "economy_ui/DamageNumbers.h"
#include "economy_ui/UIHelper.h"
#include "platform/Node.h"
#include "types/NumberFormat.h"

namespace bv {
namespace {

// The row of a burst's numbers is spaced by NumberTextWidth: it must cover what the window draws
// (bold, with the outline floating texts get), or neighbours overlap; and not by much more, or a
// burst spreads needlessly far.
TEST(DamageNumberWidth, CoversTheDrawnNumberAtEverySizeAndSuffix) {
    TextRenderer text;
    std::string error;
    ASSERT_TRUE(text.Open(std::string(BRIMVALE_DEFAULT_ASSETS) + "/fonts", &error)) << error;
    std::vector<std::string> numbers = {"1", "7", "75", "999", "1K"};
    // Widest mantissas on every step of the ladder.
    for (double scale = 1e3; scale < 1e300; scale *= 1000)
        numbers.push_back(NumberToDisplayText(888.88 * scale));
    numbers.push_back(NumberToDisplayText(1e308 * 10));
    const float ppu = 100;  // the 1080-pixel-wide reference screen
    for (float lineHeight : {0.34f, 0.48f, UIHelper::kBigTextSize})
        for (const std::string& n : numbers) {
            SCOPED_TRACE(n + " at " + std::to_string(lineHeight));
            int px = static_cast<int>(lineHeight * ppu * SceneRenderer::kEmPerLineHeight + 0.5f);
            int outline = std::max(1, static_cast<int>(px * 0.09f + 0.5f));
            SDL_Surface* s = text.Render(n, px, {0, 0, 0, 1}, true, 0, 0, nullptr, outline, {1, 1, 1, 1});
            ASSERT_NE(s, nullptr);
            const float drawn = static_cast<float>(s->w), estimated = NumberTextWidth(n, lineHeight) * ppu;
            SDL_FreeSurface(s);
            EXPECT_GE(estimated, drawn);
            EXPECT_LE(estimated, drawn * 1.35f + 4);
        }
}

}  // namespace
}  // namespace bv
