/*
 * Checks how the HUD texts follow the wallet. A rise of more than 50 counts up in twenty steps,
 * 0.1 s apart, and then shows the exact amount; smaller rises and falls show at once. The tests
 * set an amount and read the texts between steps, so each test first lets earlier counts finish.
 */
#include <gtest/gtest.h>

#include <string>

#include "context/Wallet.h"
#include "platform/Node.h"
#include "support/GameFixture.h"
#include "types/NumberFormat.h"

namespace bv {
namespace {

using testing::GameFixture;

class CountingTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(game.Boot()) << game.bootError;
        game.QuietRoad();
        // Whatever the start counted has finished.
        game.Advance(2.5);
    }
    Wallet& wallet() { return game.app->Context().wallet; }
    std::string Text(const std::string& name) { return game.Find(name)->text->text; }
    // Sets the amount and lets any count it starts finish.
    void Settle(Currency currency, int amount) {
        // Going up may start a count of about 2 s; the 2.5 s wait outlasts it.
        wallet().Set(currency, amount);
        game.Advance(2.5);
    }
    GameFixture game;
};

TEST_F(CountingTexts, ABigRiseCountsInTwentyStepsThenShowsTheExactAmount) {
    Settle(Currency::Gem, 100);
    ASSERT_EQ(Text("hudGemText"), "100");
    // 2519 more: steps of 125, which end at 2600, short of the amount.
    wallet().Set(Currency::Gem, 2619);
    // This text does not count, unlike the HUD and shop texts.
    EXPECT_EQ(Text("cardsGemText"), "2.62K") << "the cards screen shows the amount at once";
    // Moves the readings half a step away from the writes, so rounding of time cannot change which
    // step is seen. The first step is written at once, hence k starts at 1.
    game.Advance(0.05);
    for (int k = 1; k <= 20; ++k) {
        SCOPED_TRACE(k);
        // 2519 / 20 is cut to 125, so the text runs from 225 to 2600, and the exact 2619 follows
        // after the last step.
        EXPECT_EQ(Text("hudGemText"), NumberToDisplayText(100 + 125 * k));
        EXPECT_EQ(Text("shopGemText"), Text("hudGemText"));
        game.Advance(0.1);
    }
    EXPECT_EQ(Text("hudGemText"), "2.62K");
    EXPECT_EQ(Text("shopGemText"), "2.62K");
}

// The rows sit on both sides of the limit: a rise of 50 shows at once, 51 counts. A fall of 2500
// does not count, however large.
TEST_F(CountingTexts, ASmallRiseOrAFallShowsAtOnce) {
    struct {
        Currency currency;
        const char* text;
        int from, to;
        bool counts;
    } cases[] = {{Currency::Gem, "hudGemText", 100, 150, false},
                 {Currency::Gem, "hudGemText", 100, 151, true},
                 {Currency::Coin, "hudCoinText", 2600, 100, false},
                 {Currency::Coin, "shopCoinText", 1000, 1040, false},
                 {Currency::Coin, "shopCoinText", 1000, 5000, true}};
    for (auto c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.to));
        Settle(c.currency, c.from);
        wallet().Set(c.currency, c.to);
        // Read with no time passed: the final text is there already exactly when the change does
        // not count.
        EXPECT_EQ(Text(c.text) == NumberToDisplayText(c.to), !c.counts);
        game.Advance(2.05);
        EXPECT_EQ(Text(c.text), NumberToDisplayText(c.to));
    }
}

TEST_F(CountingTexts, ANewerChangeWinsOverACountStillRunning) {
    Settle(Currency::Coin, 100);
    wallet().Set(Currency::Coin, 20100);
    game.Advance(0.55);
    // Steps are 20000 / 20 = 1000 and come at 0, 0.1 and up to 0.5 s, so six have been written by
    // 0.55 s.
    ASSERT_EQ(Text("hudCoinText"), NumberToDisplayText(100 + 1000 * 6));
    // Spent while counting: the spent amount shows and stays.
    wallet().Set(Currency::Coin, 40);
    EXPECT_EQ(Text("hudCoinText"), "40");
    // Longer than the rest of the old count, which would have overwritten the 40 if it were still
    // running.
    game.Advance(2.5);
    EXPECT_EQ(Text("hudCoinText"), "40");
    // A rise while counting counts from where the wallet stood, and the old count writes no more.
    wallet().Set(Currency::Coin, 20040);
    game.Advance(0.25);
    // Only a few steps of the first count are shown here, yet the new one starts from the wallet's
    // 20040 and not from the number on screen.
    wallet().Set(Currency::Coin, 40040);
    game.Advance(0.05);
    for (int k = 1; k <= 20; ++k) {
        SCOPED_TRACE(k);
        // A leftover write of the old count would show an amount below 20040 and break the
        // sequence.
        EXPECT_EQ(Text("hudCoinText"), NumberToDisplayText(20040 + 1000 * k));
        game.Advance(0.1);
    }
    EXPECT_EQ(Text("hudCoinText"), "40.04K");
}

}  // namespace
}  // namespace bv
