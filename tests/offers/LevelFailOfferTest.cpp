/*
 * Checks the popup shown after a failed level and the one that brings a boss back with less
 * health: what is offered, what a purchase or an ad pays, and what happens with too few gems.
 * Tests boot a game through the fixture, open a popup, record the balances and click a button by
 * its index. They then compare the purse, the boosters, the popups and the boss fight with the
 * recorded values. Start must come first, because the other helpers work on the game it creates.
 */
#include <gtest/gtest.h>

#include <map>

#include "enemies/EnemySpawner.h"
#include "offers/GamePlaySpecialOffer.h"
#include "offers/OffersFixture.h"
#include "persistence/PlayerPrefsManager.h"

namespace bv {
namespace {

using testing::OffersFixture;

class LevelFailOfferTest : public ::testing::Test {
  protected:
    // Returns void because the fatal gtest assertions need that; a failing one leaves this helper,
    // not the calling test.
    void Start(int level) {
        game = std::make_unique<OffersFixture>(level);
        // No special offer in the way: a paying player is offered none.
        game->storage.prefs.SetInt("FPUR", 1);
        ASSERT_TRUE(game->Boot()) << game->bootError;
        game->Advance(0.1);
        ASSERT_TRUE(game->app->Popups().VisiblePopups().empty());
    }
    UIManager& Ui() { return game->Ui(); }
    // The extra item of `draws` level-fail offers, counted.
    std::map<FailLevelSpecialOfferType, int> Draw(int draws) {
        // Absent items have no key here, so size() and count() tell which kinds were drawn at all.
        std::map<FailLevelSpecialOfferType, int> seen;
        for (int i = 0; i < draws; ++i) {
            Ui().ShowLevelFailSpecialOffer();
            ++seen[Ui().FailLevelSpecialOffer()];
            // Closed again so that the next pass shows the popup afresh and draws anew.
            game->app->Popups().Hide(UIManager::kLevelFailPopup);
        }
        return seen;
    }
    void Open(FailLevelSpecialOfferType item) {
        Ui().ShowLevelFailSpecialOffer();
        // Set after the first showing, since showing the offer draws an item and would replace an
        // earlier choice.
        Ui().SetFailLevelSpecialOffer(item);
        game->app->Popups().Hide(UIManager::kLevelFailPopup);
        game->app->Popups().Show(UIManager::kLevelFailPopup);  // shown again with the item fixed
        ASSERT_TRUE(game->Visible(UIManager::kLevelFailPopup));
    }
    void Click(const char* popup, std::size_t button) { game->Click(popup, button); }

    std::unique_ptr<OffersFixture> game;
};

TEST_F(LevelFailOfferTest, WithEveryBoosterFullOnlyEnergyOrCoinsAreOffered) {
    Start(20);
    for (BoosterType b : {BoosterType::AutoMerge, BoosterType::Attack2x, BoosterType::Energy2x})
        Ui().ActivateBooster(b, false, nullptr, 4);
    auto seen = Draw(400);
    // Checked before the lookups below, because operator[] would insert a missing item and raise
    // the size.
    EXPECT_EQ(seen.size(), 2u);
    // The draw is random, so the test takes a band: 21 to 69 coins in 400 draws, about 5 to 17
    // percent.
    EXPECT_GT(seen[FailLevelSpecialOfferType::Coin], 20);
    EXPECT_LT(seen[FailLevelSpecialOfferType::Coin], 70);
    EXPECT_EQ(seen[FailLevelSpecialOfferType::Coin] + seen[FailLevelSpecialOfferType::Energy], 400);
}

TEST_F(LevelFailOfferTest, AutoMergeIsOfferedOnlyPastLevel24) {
    Start(24);
    auto seen = Draw(300);
    // count() is used because it leaves the map unchanged.
    EXPECT_EQ(seen.count(FailLevelSpecialOfferType::AutoMerge), 0u);
    EXPECT_GT(seen[FailLevelSpecialOfferType::Attack2x], 0);
    // The level changes in the running game without a new boot, so the draw must read it when the
    // popup is shown.
    game->Game().SetCurrentLevelNumber(25);
    EXPECT_GT(Draw(300)[FailLevelSpecialOfferType::AutoMerge], 0);
}

TEST_F(LevelFailOfferTest, GemsAtTowerCost30) {
    Start(30);
    game->Game().SetTowerSpawnerCost(30);
    const int price = game->Prefs().BoosterGemPrice();
    // Has to cover both purchases below, so the test holds for a gem price of up to 50.
    game->Purse().Set(Currency::Gem, 100);

    Open(FailLevelSpecialOfferType::Energy);
    int energy = game->Purse().Energy();
    Click(UIManager::kLevelFailPopup, GamePlaySpecialOffer::kGemButton);
    // At a tower cost of 30 the gem button pays 1200 energy whatever the item; the energy item
    // adds another 1200 for the same single price.
    EXPECT_EQ(game->Purse().Energy(), energy + 1200 + 1200);
    EXPECT_EQ(game->Purse().Gems(), 100 - price);
    EXPECT_FALSE(game->Visible(UIManager::kLevelFailPopup));

    Open(FailLevelSpecialOfferType::Attack2x);
    energy = game->Purse().Energy();
    Click(UIManager::kLevelFailPopup, GamePlaySpecialOffer::kGemButton);
    EXPECT_EQ(game->Purse().Energy(), energy + 1200);
    EXPECT_EQ(Ui().attack2xTimeRemaining(), 3600);
    EXPECT_EQ(game->Purse().Gems(), 100 - 2 * price);
    // Sums the sink events of both purchases, so the analytics must agree with the gems taken from
    // the purse.
    EXPECT_EQ(game->Resource("Sink", "Gem", "LevelFail"), 2 * price);
}

TEST_F(LevelFailOfferTest, AnAdGivesAQuarterAndTheCoinItemPaysTheReward) {
    Start(30);
    game->Game().SetTowerSpawnerCost(30);
    Open(FailLevelSpecialOfferType::Coin);
    const int energy = game->Purse().Energy(), coins = game->Purse().Coins();
    Click(UIManager::kLevelFailPopup, GamePlaySpecialOffer::kAdButton);
    EXPECT_EQ(game->fakeAds.asked.back(), RewardType::LevelFail);
    // A quarter of the 1200 that gems buy at this tower cost. The coin reward comes on top,
    // undivided.
    EXPECT_EQ(game->Purse().Energy(), energy + 300);
    EXPECT_EQ(game->Purse().Coins(), coins + game->Prefs().LevelFailCoinReward());
    // An ad not watched to the end gives nothing and leaves the popup open.
    Open(FailLevelSpecialOfferType::Energy2x);
    game->fakeAds.completes = false;
    Click(UIManager::kLevelFailPopup, GamePlaySpecialOffer::kAdButton);
    EXPECT_EQ(Ui().energy2xTimeRemaining(), 0);
    EXPECT_TRUE(game->Visible(UIManager::kLevelFailPopup));
}

TEST_F(LevelFailOfferTest, TooFewGemsForTheLevelFailOfferOpenTheGemOffer) {
    Start(30);
    Open(FailLevelSpecialOfferType::Energy);
    // One short of the price, 5 gems at a price of 6, to test the boundary itself.
    game->Purse().Set(Currency::Gem, game->Prefs().BoosterGemPrice() - 1);
    const int energy = game->Purse().Energy();
    Click(UIManager::kLevelFailPopup, GamePlaySpecialOffer::kGemButton);
    EXPECT_TRUE(game->Visible("YesNoPopup"));
    EXPECT_TRUE(game->Visible(UIManager::kLevelFailPopup));
    EXPECT_EQ(game->Purse().Energy(), energy);
}

TEST_F(LevelFailOfferTest, ReduceBossHealthCostsAThirdOfTheGemPrice) {
    Start(30);
    // Differs from the current level 30, so the later check for 32 proves that the purchase moves
    // the game to the failed boss.
    game->Prefs().SetFailedBossLevelNumber(32);
    Ui().ShowReduceBossHealthPopup();
    ASSERT_TRUE(game->Visible(UIManager::kReduceBossHealthPopup));
    EnemySpawner& spawner = *game->Spawner();
    // One gem at the default price of 6 (a cost of 2): the gem offer opens, nothing changes.
    game->Purse().Set(Currency::Gem, 1);
    Click(UIManager::kReduceBossHealthPopup, GamePlaySpecialOffer::kGemButton);
    EXPECT_TRUE(game->Visible("YesNoPopup"));
    // Exact float comparison works here because 1.0 and 0.75 both have exact binary forms.
    EXPECT_EQ(spawner.bossHealthReduceFactor, 1.0f);
    game->app->Popups().Hide("YesNoPopup");
    // Two gems: the boss comes back at three quarters, the fight starts, no gem is left.
    game->Purse().Set(Currency::Gem, 2);
    Click(UIManager::kReduceBossHealthPopup, GamePlaySpecialOffer::kGemButton);
    EXPECT_EQ(game->Purse().Gems(), 0);
    EXPECT_EQ(spawner.bossHealthReduceFactor, 0.75f);
    EXPECT_TRUE(game->Game().fightBossButtonClicked);
    EXPECT_EQ(game->Game().currentLevelNumber, 32);
    EXPECT_FALSE(game->Visible(UIManager::kReduceBossHealthPopup));
}

TEST_F(LevelFailOfferTest, ReduceBossHealthThroughAnAd) {
    Start(30);
    game->Prefs().SetFailedBossLevelNumber(32);
    Ui().ShowReduceBossHealthPopup();
    // Recorded to show that the ad path gives the same reduction without taking gems.
    const int gems = game->Purse().Gems();
    Click(UIManager::kReduceBossHealthPopup, GamePlaySpecialOffer::kAdButton);
    EXPECT_EQ(game->fakeAds.asked.back(), RewardType::BossHealthReduce);
    EXPECT_EQ(game->Spawner()->bossHealthReduceFactor, 0.75f);
    EXPECT_EQ(game->Purse().Gems(), gems);
    EXPECT_EQ(game->Game().currentLevelNumber, 32);
}

}  // namespace
}  // namespace bv
