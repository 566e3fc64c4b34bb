/*
 * Tests the card records in two settings. CardRecordsTest loads a CardManager from an in-memory
 * store and checks creation, updates, damaged entries and cost tables without a scene.
 * CardUpgradeTest boots a whole game, because an upgrade also takes coins, rebuilds tower damage,
 * opens positions, changes labels and reports to analytics. Records are stored under the integer
 * value of the card name, and upgrade costs are looked up by card type and current level.
 */
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"
#include "board/TowerManager.h"
#include "cards/CardManager.h"
#include "platform/Log.h"
#include "platform/MemoryStores.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

// The records alone, on a store, without a scene.
class CardRecordsTest : public ::testing::Test {
  protected:
    // Each call makes a new manager on the same store and log, so a second load sees what the
    // first left behind. An empty store gets a full set of records even with firstRun false; with
    // records present, the flag decides whether absent cards are added.
    std::unique_ptr<CardManager> Loaded(bool firstRun) {
        auto m = std::make_unique<CardManager>();
        m->LoadCardsState(store, firstRun, log);
        return m;
    }
    MemoryKeyedStore store;
    Log log;
};

TEST_F(CardRecordsTest, FirstStartCreatesEveryCardWithEightOwnedAndBreakInactive) {
    auto m = Loaded(false);
    // Five reward cards, the spawner, the spot and five races of four tiers make 27.
    ASSERT_EQ(m->AllCardsState.size(), 27u);
    std::vector<CardName> unlocked, inactive;
    for (const auto& [name, s] : m->AllCardsState) {
        if (!s.isLocked) {
            unlocked.push_back(name);
            EXPECT_EQ(s.gainedCards, 1) << CardNameText(name);
        } else {
            EXPECT_EQ(s.gainedCards, 0) << CardNameText(name);
        }
        if (!s.isActive) inactive.push_back(name);
        EXPECT_EQ(s.upgradeLevel, 1);
        EXPECT_FALSE(s.isMaxUpgrade);
    }
    // The lists are compared in iteration order, so they also fix the order in which the records
    // are kept.
    EXPECT_EQ(unlocked, (std::vector<CardName>{CardName::Energy, CardName::Coin, CardName::Gem5,
                                               CardName::Gem20, CardName::Gem50, CardName::SingleTargetTower1,
                                               CardName::TowerSpawner, CardName::TowerSpot}));
    EXPECT_EQ(inactive, (std::vector<CardName>{CardName::BreakTower1, CardName::BreakTower2,
                                               CardName::BreakTower3, CardName::BreakTower4}));
    for (const char* key : {"AllCardsState", "UpgradeCards", "UpgradeCoins", "MaxUpgradeLevel"})
        EXPECT_TRUE(store.HasKey(key)) << key;
    EXPECT_TRUE(log.Contains("upgradeRequiredCards FirstRun: False"));
    EXPECT_TRUE(log.Contains("maxUpgradeLevel FirstRun: False"));
}

TEST_F(CardRecordsTest, UpdateKeepsProgressAddsNewCardsAndReactivatesDefaults) {
    nlohmann::json stored = nlohmann::json::object();
    // The fields are locked, owned copies, at maximum, upgrade level and active, in that order.
    // Both cards are stored inactive to show which of them an update switches on.
    stored["11"] = CardState{false, 4, false, 7, false};  // PoisonTower3
    stored["24"] = CardState{false, 2, false, 3, false};  // BreakTower2, not a default card
    store.Set("AllCardsState", stored.dump());
    // Key "0" is the card type of the first tier. The 99 differs from the built-in cost of 3, so
    // the result tells which table was used.
    store.Set("UpgradeCards", R"({"0":[0,0,99]})");
    auto kept = Loaded(false);
    EXPECT_EQ(kept->AllCardsState.size(), 2u) << "no first run: records as stored";
    EXPECT_EQ(kept->GetUpgradeRequiredCard(CardName::SingleTargetTower1), 99);

    auto m = Loaded(true);
    ASSERT_EQ(m->AllCardsState.size(), 27u);
    // Copies and level survive the update and only the active flag changes, because Poison cards
    // are active by default.
    EXPECT_EQ(m->State(CardName::PoisonTower3), (CardState{false, 4, false, 7, true}));
    EXPECT_FALSE(m->State(CardName::BreakTower2).isActive);
    EXPECT_EQ(m->State(CardName::BreakTower2).upgradeLevel, 3);
    EXPECT_EQ(m->GetUpgradeRequiredCard(CardName::SingleTargetTower1), 3) << "tables come back built in";
    EXPECT_TRUE(log.Contains("upgradeRequiredCards FirstRun: True"));
}

TEST_F(CardRecordsTest, DamagedRecordsCostOnlyThemselves) {
    // Four kinds of entry: a field of the wrong type, a number that names no card, a key that is
    // no number, and a good one. The last must load although the others come before it, and it may
    // leave fields out.
    store.Set("AllCardsState",
              R"({"5":{"upgradeLevel":"x"}, "99":{}, "x":{}, "6":{"isLocked":false,"upgradeLevel":4}})");
    auto m = Loaded(false);
    EXPECT_EQ(m->GetCardUpgradeLevel(CardName::SingleTargetTower2), 4);
    EXPECT_EQ(m->GetCardUpgradeLevel(CardName::SingleTargetTower1), 1)
        << "a missing record reads as a fresh one";
    EXPECT_TRUE(log.Contains("LoadCardsState Exception: AllCardsState entry 5"));
    EXPECT_TRUE(log.Contains("AllCardsState entry 99 is not known"));
}

TEST_F(CardRecordsTest, UpgradeCostsComeFromTheTypesListsClampedToTheLastEntry) {
    auto m = Loaded(false);
    struct Case {
        CardName card;
        // The level is the card's current one, so the numbers are the price of the step to the
        // next level.
        int level, copies, coins;
    } cases[] = {
        {CardName::SingleTargetTower1, 1, 3, 200},
        {CardName::SingleTargetTower1, 19, 80, 2000},
        {CardName::SingleTargetTower1, 30, 80, 2000},
        {CardName::PoisonTower2, 1, 2, 300},
        {CardName::FreezTower3, 19, 40, 9500},
        {CardName::SplashTower4, 9, 6, 13000},
        {CardName::TowerSpawner, 1, 2, 200},
        {CardName::TowerSpawner, 3, 2, 200},
        {CardName::TowerSpawner, 25, 3, 200},
        {CardName::TowerSpot, 6, 3, 700},
        {CardName::Gem20, 1, 0, 0},
        {CardName::Energy, 5, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m->GetUpgradeRequiredCard(c.card, c.level), c.copies)
            << CardNameText(c.card) << " " << c.level;
        EXPECT_EQ(m->GetUpgradeRequiredCoin(c.card, c.level), c.coins)
            << CardNameText(c.card) << " " << c.level;
    }
    EXPECT_EQ(m->GetMaxUpgradeLevel(CardType::LegendaryTower), 10);
    // The spawner can rise to 1000 although its cost list is short, which is why clamping matters
    // most for this card.
    EXPECT_EQ(m->GetMaxUpgradeLevel(CardType::TowerSpawner), 1000);
    EXPECT_EQ(m->GetMaxUpgradeLevel(CardType::Gem), 0);
}

TEST_F(CardRecordsTest, UpgradableCardsNeedCopiesAndRoom) {
    auto m = Loaded(false);
    EXPECT_EQ(m->GetUpgradableCardNum(), 0);
    // 500 copies would be plenty for any listed price, so only the card type can keep these two
    // out of the count.
    m->State(CardName::Gem50).gainedCards = 500;
    m->State(CardName::Coin).gainedCards = 500;
    EXPECT_EQ(m->GetUpgradableCardNum(), 0) << "reward cards are never upgraded";
    m->State(CardName::SingleTargetTower1).gainedCards = 3;
    m->State(CardName::TowerSpot).gainedCards = 2;
    // Ten copies don't help a card that is already at its maximum. The two counted are Single Shot
    // with 3 of 3 copies and the spot with 2; coins play no part in the count.
    m->State(CardName::PoisonTower4).gainedCards = 10;
    m->State(CardName::PoisonTower4).isMaxUpgrade = true;
    EXPECT_EQ(m->GetUpgradableCardNum(), 2);
}

TEST_F(CardRecordsTest, DefaultActiveCardsAndPowerMultipliers) {
    EXPECT_TRUE(CardManager::IsDefaultActiveCard(CardName::Gem5, TowerRace::SingleTarget));
    // The spot is active by default even when paired with Break, so the race matters only for
    // tower cards.
    EXPECT_TRUE(CardManager::IsDefaultActiveCard(CardName::TowerSpot, TowerRace::Break));
    EXPECT_TRUE(CardManager::IsDefaultActiveCard(CardName::SplashTower4, TowerRace::Splash));
    EXPECT_FALSE(CardManager::IsDefaultActiveCard(CardName::BreakTower3, TowerRace::Break));
    CardManager m;
    EXPECT_EQ(m.GetPowerX(Rarity::Common), 2);
    EXPECT_EQ(m.GetPowerX(Rarity::Legendary), 10);
    // A rarity outside the enum gives a multiplier of 0 and does not throw.
    EXPECT_EQ(m.GetPowerX(static_cast<Rarity>(9)), 0);
    EXPECT_EQ(CardManager::GetCardTypeBasedOnCardName(CardName::BreakTower4), CardType::LegendaryTower);
    EXPECT_EQ(CardManager::GetCardTypeBasedOnCardName(CardName::FreezTower2), CardType::RareTower);
    EXPECT_EQ(CardManager::GetCardTypeBasedOnCardName(CardName::Gem20), CardType::Gem);
}

// --- the upgrade, in a running game ----------------------------------------------------------------

class CardUpgradeTest : public ::testing::Test, public testing::GameFixture {
  protected:
    void SetUp() override {
        SetLevel(6);
        // A failed boot is a fatal failure in SetUp, so the test body is not run and Get() is
        // never used on a game that did not start.
        ASSERT_TRUE(Boot()) << bootError;
        QuietRoad();
    }
    CardManager& Cards() { return *Get<CardManager>(); }
};

TEST_F(CardUpgradeTest, EnoughCopiesAndCoinsUpgradeAndPayExactly) {
    // Exactly the price of level 1, 3 copies and 200 coins, so both must end at zero.
    Cards().State(CardName::SingleTargetTower1).gainedCards = 3;
    Game().SetCoinAmount(200);
    // Takes out the events recorded so far, so the loop below counts only what the upgrade sends.
    analytics.TakeRecent();
    ASSERT_TRUE(Cards().DoUpgrade(CardName::SingleTargetTower1));
    EXPECT_EQ(Cards().GetCardUpgradeLevel(CardName::SingleTargetTower1), 2);
    EXPECT_EQ(Cards().State(CardName::SingleTargetTower1).gainedCards, 0);
    EXPECT_EQ(Game().CoinAmount(), 0);
    // Upgrade level 2 raises the base damage from 5 to 6, and DoUpgrade() has rebuilt the array by
    // the time it returns.
    EXPECT_EQ(Get<TowerManager>()->AllImpactDamages.at(TowerRace::SingleTarget)[1], 6.0) << "arrays rebuilt";
    auto saved = nlohmann::json::parse(*storage.keyed.Get("AllCardsState"));
    EXPECT_EQ(saved["5"]["upgradeLevel"], 2);
    // The sink as GameAnalytics gets it (Metrix is off for this build's publisher).
    int sinks = 0;
    for (auto& e : analytics.TakeRecent())
        if (e.value("service", "") == "GameAnalytics" && e.value("kind", "") == "resource") {
            EXPECT_EQ(e.value("flow", ""), "Sink");
            EXPECT_EQ(e.value("currency", ""), "Coin");
            EXPECT_EQ(e.value("itemType", ""), "CardUpgrade");
            EXPECT_EQ(e.value("itemId", ""), "SingleTargetTower1");
            EXPECT_EQ(e.value("amount", 0), 200);
            ++sinks;
        }
    EXPECT_EQ(sinks, 1);
}

TEST_F(CardUpgradeTest, ShortOfCopiesOrCoinsNothingChanges) {
    // First one copy short with coins to spare, then enough copies but one coin short, so each
    // condition is seen to refuse alone.
    Cards().State(CardName::SingleTargetTower1).gainedCards = 2;
    Game().SetCoinAmount(5000);
    EXPECT_FALSE(Cards().DoUpgrade(CardName::SingleTargetTower1));
    Cards().State(CardName::SingleTargetTower1).gainedCards = 3;
    Game().SetCoinAmount(199);
    EXPECT_FALSE(Cards().DoUpgrade(CardName::SingleTargetTower1));
    EXPECT_EQ(Cards().GetCardUpgradeLevel(CardName::SingleTargetTower1), 1);
    EXPECT_EQ(Game().CoinAmount(), 199);
    EXPECT_EQ(Cards().State(CardName::SingleTargetTower1).gainedCards, 3);
}

TEST_F(CardUpgradeTest, TowerSpotAtItsLastLevelOpensOneMoreMergePosition) {
    // This is a reference into the manager's records, so the upgrade made below is visible through
    // it without another lookup.
    auto& spot = Cards().State(CardName::TowerSpot);
    spot.upgradeLevel = 6;
    spot.gainedCards = 3;
    Game().SetCoinAmount(700);
    auto* positions = Get<PositionManager>();
    // Indexes start at zero: nine positions are open and index 9 is the next one to unlock. Index
    // 10 must stay locked, as one upgrade opens a single position.
    ASSERT_TRUE(positions->mergePositionDic.at(9).IsLocked);
    ASSERT_TRUE(Cards().DoUpgrade(CardName::TowerSpot));
    EXPECT_EQ(spot.upgradeLevel, 7);
    EXPECT_TRUE(spot.isMaxUpgrade);
    EXPECT_FALSE(positions->mergePositionDic.at(9).IsLocked);
    EXPECT_TRUE(positions->mergePositionDic.at(10).IsLocked);
}

TEST_F(CardUpgradeTest, TowerSpawnerUpgradeShowsTheNewCreatorLevel) {
    auto& spawner = Cards().State(CardName::TowerSpawner);
    // 2 copies and 200 coins are the spawner's price at level 1.
    spawner.gainedCards = 2;
    Game().SetCoinAmount(200);
    ASSERT_TRUE(Cards().DoUpgrade(CardName::TowerSpawner));
    EXPECT_EQ(Game().TowerSpawnerLevel(), 2);
    EXPECT_EQ(Find("towerCreatorLevelText")->text->text, "2");
}

TEST_F(CardUpgradeTest, AllCardsPowerSumsTheOwnedTowerCardsOfTheFourFirstRaces) {
    EXPECT_EQ(Cards().GetAllCardsPower(), 7) << "only Single Shot is owned: 5 / 0.75";
    Cards().UnlockCard(CardName::PoisonTower2);  // (6 + 5) / 0.75 = 14.67
    Cards().UnlockCard(CardName::BreakTower1);   // never counted
    // 14.67 is rounded to 15 before it is added, so the total is a sum of whole card powers.
    EXPECT_EQ(Cards().GetAllCardsPower(), 7 + 15);
}

TEST_F(CardUpgradeTest, ActivatingCardsSavesThem) {
    Cards().ActivateCard({CardName::BreakTower1, CardName::BreakTower3});
    EXPECT_TRUE(Cards().State(CardName::BreakTower1).isActive);
    EXPECT_FALSE(Cards().State(CardName::BreakTower2).isActive);
    auto saved = nlohmann::json::parse(*storage.keyed.Get("AllCardsState"));
    // Key 25 is BreakTower3, two above BreakTower1 at 23. Reading the store and not the manager
    // proves that the change was written.
    EXPECT_TRUE(saved["25"]["isActive"].get<bool>());
}

}  // namespace
}  // namespace bv
