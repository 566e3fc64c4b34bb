/*
 * Checks the energy granted for time away, first as plain arithmetic on seconds and a tower price,
 * then in a running game. There an absence moves through three steps: pausing stores the time,
 * resuming sets a flag, and the next level initialisation grants the reward, opens the popup and
 * clears the flag. The popup can then raise the reward through an ad or gems. Below level 16 the
 * flag stays set and the reward waits.
 */
#include <gtest/gtest.h>

#include "offers/IdlePopup.h"
#include "offers/IdleReward.h"
#include "offers/OffersFixture.h"
#include "persistence/PlayerPrefsManager.h"

namespace bv {
namespace {

using testing::OffersFixture;

constexpr std::int64_t kNow = 1767225600;

TEST(IdleRewardArithmetic, MinutesAwayTimesPriceOverADay) {
    struct Case {
        const char* what;
        std::int64_t pausedAt;
        int cost;
        int energy;  // 0: no reward
    };
    // Whole minutes count, and at least six are needed: 360 s at price 24 gives 6 x 24 x 100 /
    // 1440 = 10, while 359 s is five minutes and gives nothing. The cap is 1440 minutes, or 2400
    // energy, so 86459 s already reaches it. Stored times later than now give no reward.
    const Case cases[] = {
        {"5 min 59 s", kNow - 359, 24, 0},
        {"6 minutes at price 24", kNow - 360, 24, 10},
        {"one second short of a day and a minute", kNow - 86459, 24, 2400},
        {"a day and a minute", kNow - 86460, 24, 2400},
        {"ten years away: still one day", kNow - 315576000, 24, 2400},
        {"never stored", 2147483647, 24, 0},
        {"left in the future (clock set back)", kNow + 3600, 24, 0},
        {"a price that earns nothing", kNow - 3600, 0, 0},
        {"a damaged negative price", kNow - 3600, -5, 0},
    };
    for (const Case& c : cases) {
        std::optional<IdleReward> r = ComputeIdleReward(kNow, c.pausedAt, c.cost);
        if (c.energy == 0) {
            EXPECT_FALSE(r) << c.what;
        } else {
            ASSERT_TRUE(r) << c.what;
            EXPECT_EQ(r->energy, c.energy) << c.what;
        }
    }
    // A full day of the dearest tower does not wrap the 32-bit amount.
    EXPECT_EQ(ComputeIdleReward(kNow, 0, 2147483647)->energy, 2147483647);
}

class IdleRewardTest : public ::testing::Test {
  protected:
    // Level 30 lies past the level 15 limit, so the reward is granted at the next initialisation
    // unless a derived fixture starts lower.
    explicit IdleRewardTest(int level = 30) : game(level) {}
    void SetUp() override {
        ASSERT_TRUE(game.Boot()) << game.bootError;
        game.Advance(0.1);
        // The starter pack opens with the level screen; it is put away first.
        game.app->Popups().Hide(SpecialOfferManager::kPopup);
    }
    // The app goes to the background for `seconds` of wall-clock time and comes back.
    void AwayFor(double seconds) {
        // The clock has to move between the two calls, because the absence is measured from the
        // pause.
        game.app->Pause();
        game.clock.AdvanceSeconds(seconds);
        game.app->Resume();
    }
    IdlePopup& Idle() { return *game.PopupNamed(IdlePopup::kPopup)->root->GetComponent<IdlePopup>(); }
    // A level starts (the idle check is part of every level initialisation).
    void LevelInit() { game.Game().InitLevel(); }

    OffersFixture game;
};

TEST_F(IdleRewardTest, AnHourAwayGrantsItsShareAndOpensThePopup) {
    const int cost = game.Game().towerSpawnerCost;
    const int before = game.Purse().Energy();
    AwayFor(3600);
    EXPECT_TRUE(game.Flags().checkForIdle);
    LevelInit();
    // Multiplying before dividing keeps the fraction until the end: at a price of 24 this is
    // 144000 / 1440 = 100.
    const int expected = 60 * cost * 100 / 1440;
    EXPECT_EQ(game.Purse().Energy(), before + expected);
    // The stored amount must follow the purse at once, so the grant is not lost if the game is
    // closed.
    EXPECT_EQ(game.Prefs().EnergyAmount(), before + expected);
    EXPECT_FALSE(game.Flags().checkForIdle);
    EXPECT_TRUE(game.Queued(IdlePopup::kPopup));
    EXPECT_EQ(Idle().EnergyAmount(), expected);
    // Once per return: the next level start grants nothing more.
    LevelInit();
    EXPECT_EQ(game.Purse().Energy(), before + expected);
}

TEST_F(IdleRewardTest, ShortAbsenceGrantsNothingButClearsTheFlag) {
    const int before = game.Purse().Energy();
    AwayFor(359);
    LevelInit();
    EXPECT_EQ(game.Purse().Energy(), before);
    EXPECT_FALSE(game.Queued(IdlePopup::kPopup));
    // The flag is cleared even without a reward, so this absence is not looked at again on the
    // next level.
    EXPECT_FALSE(game.Flags().checkForIdle);
}

TEST_F(IdleRewardTest, AdDoublesAndGemsQuadrupleOnce) {
    // Three days are cut to one, so the base is the largest reward this price allows.
    AwayFor(86400 * 3);
    LevelInit();
    game.Advance(0.2);
    ASSERT_TRUE(game.Visible(IdlePopup::kPopup));
    const int base = Idle().EnergyAmount();
    const int afterBase = game.Purse().Energy();
    game.Click(IdlePopup::kPopup, IdlePopup::kAdButton);
    // The base was paid when the popup opened, so the ad adds it once more and the gems add three
    // times the amount.
    EXPECT_EQ(game.Purse().Energy(), afterBase + base);
    EXPECT_EQ(game.fakeAds.asked.back(), RewardType::DoubleEnergy);
    EXPECT_FALSE(game.Visible(IdlePopup::kPopup));
    // A late second reward of the same popup pays nothing.
    game.Click(IdlePopup::kPopup, IdlePopup::kAdButton);
    EXPECT_EQ(game.Purse().Energy(), afterBase + base);

    AwayFor(86400);
    LevelInit();
    game.Advance(0.2);
    const int price = game.Prefs().BoosterGemPrice();
    // Holding exactly the price shows that it is enough and that the purse ends at zero.
    game.Purse().Set(Currency::Gem, price);
    const int beforeGems = game.Purse().Energy();
    game.Click(IdlePopup::kPopup, IdlePopup::kGemButton);
    EXPECT_EQ(game.Purse().Energy(), beforeGems + 3 * Idle().EnergyAmount());
    EXPECT_EQ(game.Purse().Gems(), 0);
}

TEST_F(IdleRewardTest, TooFewGemsOpenTheGemOfferAndKeepThePopup) {
    AwayFor(3600);
    LevelInit();
    game.Advance(0.2);
    game.Purse().Set(Currency::Gem, game.Prefs().BoosterGemPrice() - 1);
    const int energy = game.Purse().Energy();
    game.Click(IdlePopup::kPopup, IdlePopup::kGemButton);
    EXPECT_TRUE(game.Visible("YesNoPopup"));
    EXPECT_TRUE(game.Visible(IdlePopup::kPopup));
    EXPECT_EQ(game.Purse().Energy(), energy);
    EXPECT_EQ(game.Purse().Gems(), game.Prefs().BoosterGemPrice() - 1);
}

class IdleBelowLevel16Test : public IdleRewardTest {
  protected:
    IdleBelowLevel16Test() : IdleRewardTest(15) {}
};

TEST_F(IdleBelowLevel16Test, WaitsForTheFirstLevelPast15MeasuredFromThePause) {
    const int before = game.Purse().Energy();
    AwayFor(600);
    LevelInit();
    EXPECT_EQ(game.Purse().Energy(), before);
    // The flag must survive this level start, or the pending absence would be forgotten before
    // level 16.
    EXPECT_TRUE(game.Flags().checkForIdle);
    // Ten more minutes of play later, level 16 begins: the 20 minutes count from the stored pause.
    game.clock.AdvanceSeconds(600);
    game.Game().SetCurrentLevelNumber(16);
    LevelInit();
    const int cost = game.Game().towerSpawnerCost;
    // The two spans of 600 s make 20 minutes; at a price of 24 that is 48000 / 1440, cut down to
    // 33.
    EXPECT_EQ(game.Purse().Energy(), before + 20 * cost * 100 / 1440);
    EXPECT_FALSE(game.Flags().checkForIdle);
}

}  // namespace
}  // namespace bv
