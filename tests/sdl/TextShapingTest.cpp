#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/sdl/BidiRuns.h"
#include "backend/sdl/TextRenderer.h"

namespace bv {
namespace {

std::string FontDir() {
    return std::string(BRIMVALE_DEFAULT_ASSETS) + "/fonts";
}

int OpaquePixels(SDL_Surface* s) {
    int n = 0;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) n += (row[x] >> 24) > 128;
    }
    return n;
}

class TextShaping : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(text.Open(FontDir(), &error)) << error;
    }
    TextRenderer text;
};

TEST_F(TextShaping, PersianRendersVisibleLetters) {
    SDL_Surface* s = text.Render("نبرد با رئیس", 48, {1, 1, 1, 1}, false, 0, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->w, 48);
    EXPECT_GT(s->h, 20);
    EXPECT_GT(OpaquePixels(s), 200);
    SDL_FreeSurface(s);
}

TEST_F(TextShaping, PersianLettersJoin) {
    // Joined (medial) forms of beh are far narrower than four isolated ones: only a shaper that runs
    // right to left with the Arabic script makes them.
    ASSERT_TRUE(TextRenderer::HasShaping());
    int one = text.LayoutLine("ب", 48, false).width;
    int four = text.LayoutLine("بببب", 48, false).width;
    EXPECT_GT(one, 0);
    EXPECT_LT(four, 3 * one);
}

struct RunCase {
    const char* name;
    std::string text;
    bool rtlParagraph;
    std::vector<std::pair<std::string, bool>> visual;  // run text, right to left
};

class BidiOrder : public ::testing::TestWithParam<RunCase> {};

TEST_P(BidiOrder, RunsComeInVisualOrder) {
    const RunCase& c = GetParam();
    BidiLine line = SplitBidi(c.text);
    EXPECT_EQ(line.rtlParagraph, c.rtlParagraph);
    ASSERT_EQ(line.runs.size(), c.visual.size());
    for (std::size_t i = 0; i < c.visual.size(); ++i) {
        EXPECT_EQ(line.runs[i].utf8, c.visual[i].first) << "run " << i;
        EXPECT_EQ(line.runs[i].rtl, c.visual[i].second) << "run " << i;
        bool arabic = IsArabicScript(DecodeUtf8(line.runs[i].utf8).front()) ||
                      IsArabicScript(DecodeUtf8(line.runs[i].utf8).back());
        EXPECT_EQ(line.runs[i].arabicScript, arabic) << "run " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BidiOrder,
    ::testing::Values(
        // The number of a Persian label stays in Latin digits, on the left of the words before it.
        RunCase{"PersianThenNumber", "سطح 12", true, {{"12", false}, {"سطح ", true}}},
        RunCase{"NumberInsidePersian",
                "منطقه 3 باز شد",
                true,
                {{" باز شد", true}, {"3", false}, {"منطقه ", true}}},
        RunCase{"EnglishWithPersianWord",
                "Area منطقه ok",
                false,
                {{"Area ", false}, {"منطقه", true}, {" ok", false}}},
        // A number after a Persian word belongs to it, even in an English line.
        RunCase{"NumberAfterPersianInEnglish",
                "Level سطح 3",
                false,
                {{"Level ", false}, {"3", false}, {"سطح ", true}}},
        RunCase{"PlainEnglish", "Fight Boss", false, {{"Fight Boss", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextShaping, RunsArePlacedLeftToRightInVisualOrder) {
    TextLineLayout line = text.LayoutLine("سطح 12 تمام شد!", 40, false);
    EXPECT_TRUE(line.rtl);
    ASSERT_GE(line.runs.size(), 2u);
    int x = 0;
    for (auto& r : line.runs) {
        EXPECT_EQ(r.x, x);
        EXPECT_GT(r.width, 0) << r.run.utf8;
        x += r.width;
    }
    EXPECT_EQ(line.width, x);
    // The closing mark of a right-to-left sentence stands at its left end.
    EXPECT_NE(line.runs.front().run.utf8.find('!'), std::string::npos);
    // The digits come after (to the right of) the words that follow them in reading order.
    std::size_t digits = 0, finished = 0;
    for (std::size_t i = 0; i < line.runs.size(); ++i) {
        if (line.runs[i].run.utf8 == "12") digits = i;
        if (line.runs[i].run.utf8.find("تمام") != std::string::npos) finished = i;
    }
    EXPECT_LT(finished, digits);
}

TEST_F(TextShaping, WrapsBetweenWordsToFitAWidth) {
    std::string body = "The reward for passing this level is a chest of cards";
    int full = text.LayoutLine(body, 30, false).width;
    auto lines = text.WrapLines(body, 30, false, full / 2);
    ASSERT_GE(lines.size(), 2u);
    for (auto& l : lines) EXPECT_LE(text.LayoutLine(l, 30, false).width, full / 2);
    EXPECT_EQ(text.WrapLines("one\ntwo", 30, false, 0).size(), 2u);
}

TEST(TextRendererOpen, MissingFontNamesTheFile) {
    TextRenderer text;
    std::string error;
    EXPECT_FALSE(text.Open("/nonexistent/fonts", &error));
    EXPECT_NE(error.find("NotoSans-Regular.ttf"), std::string::npos) << error;
}

}  // namespace
}  // namespace bv
