/*
 * Runs chests through a booted game: how many cards each kind deals and with what guarantees, what
 * a draw grants, what a chest costs, how it is opened and claimed, and what survives a restart or
 * a damaged record. Shop chests are built by type and filled by ExtractCards, while the boss and
 * area chests come from factories that hand them back already drawn. Drawing already grants the
 * coins and copies, so the tests that measure grants take their readings of purse, records and
 * event log before the chest is made. The later tests go through ChestManager, whose pending list
 * lasts from the draw until the claim.
 */
#include <gtest/gtest.h>

#include <map>

#include "cards/Card.h"
#include "cards/CardCatalogue.h"
#include "cards/CardManager.h"
#include "cards/Chest.h"
#include "cards/ChestManager.h"
#include "context/Wallet.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Popups.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

// What a chest holds, by card, with the coin card apart (its amount is coins, not copies).
struct Drawn {
    std::map<std::string, int> byPath;
    int copies = 0;  // all amounts but the coin cards'
    int coins = 0;
    // Counts list entries, not amounts: a single entry of three legendary copies counts once here
    // and adds three to copies.
    int legendaryEntries = 0;
    int gemEntries = 0;
    int rareCopies = 0, epicCopies = 0;
    bool hasBreak = false;
};

Drawn Summarise(const ChestContents& contents) {
    Drawn d;
    for (const auto& [card, amount] : contents) {
        // Added up rather than assigned, since one card may stand in several entries. It comes
        // before the coin test so that coin cards can be looked up by path too, as the level 30
        // boss case does.
        d.byPath[card->path] += amount;
        if (card->cardName == CardName::Coin) {
            d.coins += amount;
            // Stopping here keeps coin amounts out of the rarity tallies. Otherwise a rare coin
            // card worth hundreds of coins would satisfy a check for one guaranteed rare copy by
            // itself.
            continue;
        }
        d.copies += amount;
        if (card->cardRarity == Rarity::Legendary) ++d.legendaryEntries;
        if (card->cardType == CardType::Gem) ++d.gemEntries;
        if (card->cardRarity == Rarity::Rare) d.rareCopies += amount;
        if (card->cardRarity == Rarity::Epic) d.epicCopies += amount;
        if (card->towerRace == TowerRace::Break) d.hasBreak = true;
    }
    return d;
}

// Each test gets a fresh game at level 12. The accessors look their object up on every call, so a
// test that boots a second time does not keep a manager from the first run.
class ChestTest : public ::testing::Test {
  protected:
    // The level has to be set before Boot, which starts the game with it. A failed assertion in
    // SetUp keeps the test body from running, so the unchecked dereferences below rely on a
    // successful boot.
    void SetUp() override {
        game.SetLevel(12);
        ASSERT_TRUE(game.Boot()) << game.bootError;
        game.Advance(0.1);
    }
    ChestManager& Chests() { return *game.Get<ChestManager>(); }
    CardManager& Cards() { return *game.Get<CardManager>(); }
    Wallet& Purse() { return game.app->Context().wallet; }
    PlayerPrefsManager& Prefs() { return game.app->Context().prefs; }
    PopupManager& Popups() { return game.app->Context().popups; }
    testing::GameFixture game;
};

TEST_F(ChestTest, ShopChestsDrawTheirCardNumberWithTheirGuarantees) {
    // What a draw deals varies, so the bounds are checked over many draws; a single one could meet
    // them by chance.
    for (int round = 0; round < 40; ++round) {
        Chest basic(Chests().Services(), ChestType::Basic);
        basic.ExtractCards(basic.cardNumber);
        Drawn b = Summarise(basic.orderdCards);
        EXPECT_EQ(b.gemEntries, 0) << "a shop chest never deals gems";
        EXPECT_FALSE(b.hasBreak) << "the Break race is not in the pool before area 6";
        // A coin card takes one of the chest's places, as in the power chest below, where 28 cards
        // leave 27 copies. The exact count of 15 therefore holds only when no coin card turned up.
        if (b.coins == 0) {
            EXPECT_EQ(b.copies, 15);
        }
        EXPECT_LE(b.legendaryEntries, 1);

        Chest power(Chests().Services(), ChestType::Power);
        power.ExtractCards(power.cardNumber);
        // front() on an empty vector is undefined, so the test must stop here if nothing was
        // drawn.
        ASSERT_FALSE(power.chestCards.empty());
        const CardDefinition* first = power.chestCards.front().first;
        EXPECT_EQ(first->path, "Cards/Rare/Coin") << "a power chest opens with the rare coin card";
        // The coin amount lies in a half-open range: the minimum can occur, the maximum cannot.
        EXPECT_GE(power.chestCards.front().second, Chest::RareMinCoin);
        EXPECT_LT(power.chestCards.front().second, Chest::RareMaxCoin);
        Drawn p = Summarise(power.orderdCards);
        // Summarise leaves coin cards out of this tally, so the rare coin card cannot stand in for
        // the guaranteed copy.
        EXPECT_GE(p.rareCopies, 1) << "the guaranteed rare copy";
        EXPECT_EQ(p.copies, 27) << "28 cards, one of them the coin card";

        Chest ultra(Chests().Services(), ChestType::Ultra);
        ultra.ExtractCards(ultra.cardNumber);
        EXPECT_EQ(ultra.chestCards.front().first->path, "Cards/Epic/Coin");
        Drawn u = Summarise(ultra.orderdCards);
        EXPECT_LE(u.legendaryEntries, 1) << "an ultra chest gives at most one legendary card";
        EXPECT_GE(u.epicCopies, 2) << "the two guaranteed epic copies";
        EXPECT_EQ(u.copies, 44);
        // Compares neighbours in orderdCards, the list sorted for showing, whereas chestCards
        // above is read for its opening card. The test relies on the Rarity values rising from
        // Common upwards.
        for (std::size_t i = 1; i < ultra.orderdCards.size(); ++i)
            EXPECT_LE(static_cast<int>(ultra.orderdCards[i - 1].first->cardRarity),
                      static_cast<int>(ultra.orderdCards[i].first->cardRarity))
                << "presented Common first";
    }
}

TEST_F(ChestTest, DrawsGrantAtOnceAndLogOneDesignEventPerCard) {
    // Both readings must precede ForBossLevel, because the factory draws and grants before it
    // returns.
    const int coinsBefore = Purse().Coins();
    const int copiesBefore = Cards().State(CardName::TowerSpawner).gainedCards;
    std::size_t eventsBefore = game.analytics.Events().size();
    Chest boss = Chest::ForBossLevel(Chests().Services(), 12);
    Drawn d = Summarise(boss.orderdCards);
    // Looking up a missing path in byPath creates a zero, so an absent card fails the check
    // instead of throwing.
    EXPECT_EQ(d.byPath["Cards/Common/TowerSpawner"] >= 1, true);
    EXPECT_GE(d.byPath["Cards/Common/FreezTower1"], 1);
    EXPECT_GE(d.coins, 800);
    EXPECT_LT(d.coins, 1200);
    EXPECT_EQ(d.copies, 7) << "two fixed cards and five single common copies";
    EXPECT_EQ(Purse().Coins(), coinsBefore + d.coins) << "coins are granted when drawn";
    // Exact even if one of the five single copies is another TowerSpawner: byPath then holds the
    // fixed amount plus one, and gainedCards must have risen by the same sum.
    EXPECT_EQ(Cards().State(CardName::TowerSpawner).gainedCards,
              copiesBefore + d.byPath["Cards/Common/TowerSpawner"]);
    int design = 0;
    // Starts at the old size of the log, so events from booting are not counted.
    for (std::size_t i = eventsBefore; i < game.analytics.Events().size(); ++i) {
        const auto& e = game.analytics.Events()[i];
        // The default value lets an event without a kind be skipped instead of throwing.
        if (e.value("kind", "") != "design") continue;
        ++design;
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(e["name"].get<std::string>().rfind("Free:", 0), 0u) << "hand-made chests draw as Free";
    }
    // One event per entry, whatever its amount: a coin entry of 800 logs one event, not 800.
    EXPECT_EQ(design, static_cast<int>(boss.orderdCards.size()));
}

TEST_F(ChestTest, TheBossChestFollowsTheLevel) {
    struct Case {
        int level;
        const char* fixed;
    } cases[] = {{8, "Cards/Common/PoisonTower1"},
                 {12, "Cards/Common/TowerSpawner"},
                 {16, "Cards/Epic/FreezTower3"},
                 {20, "Cards/Common/Gem5"},
                 {30, "Cards/Rare/Coin"}};
    // The level is passed to the factory, so the game itself can stay at level 12 for every case.
    for (const auto& c : cases) {
        Chest chest = Chest::ForBossLevel(Chests().Services(), c.level);
        EXPECT_GT(Summarise(chest.orderdCards).byPath[c.fixed], 0) << c.level;
    }
}

TEST_F(ChestTest, TheAreaSixChestBringsTheBreakRaceIntoThePool) {
    // Shows that the chest, not the boot, activates the race; without it the checks at the end
    // could pass with no chest made.
    EXPECT_FALSE(Cards().State(CardName::BreakTower2).isActive);
    Chest chest = Chest::Area6StartChest(Chests().Services());
    EXPECT_GE(Summarise(chest.orderdCards).byPath["Cards/Common/BreakTower1"], 1);
    // All four towers must become active, although the chest is only required to hold the first.
    for (CardName n :
         {CardName::BreakTower1, CardName::BreakTower2, CardName::BreakTower3, CardName::BreakTower4})
        EXPECT_TRUE(Cards().State(n).isActive);
}

TEST_F(ChestTest, ADrawThatCanNeverEndGivesUp) {
    // With every card inactive no pass can deal anything. The reference matters: a copy would
    // leave the manager's own records active.
    for (auto& [name, s] : Cards().AllCardsState) s.isActive = false;
    Chest chest(Chests().Services(), ChestType::Basic);
    chest.ExtractCards(chest.cardNumber);
    EXPECT_TRUE(chest.chestCards.empty());
    // Reaching the limit exactly shows that the pass cap ended the draw; without a cap this draw
    // would loop forever.
    EXPECT_EQ(chest.diceNum, Chest::kMaxPasses);
}

TEST_F(ChestTest, AShopChestNeedsItsPriceAndTakesExactlyIt) {
    const int price = Prefs().BasicChestCost();
    // One gem short, the closest refusal: nothing may be drawn, paid or shown.
    Purse().Set(Currency::Gem, price - 1);
    Chests().BasicChest();
    EXPECT_TRUE(Chests().pending.empty());
    EXPECT_EQ(Purse().Gems(), price - 1);
    EXPECT_FALSE(Popups().IsViewVisible("General", "ChestOpen"));

    // With exactly the price in the purse, the zero afterwards proves that neither more nor less
    // was taken.
    Purse().Set(Currency::Gem, price);
    Chests().BasicChest();
    EXPECT_EQ(Purse().Gems(), 0);
    EXPECT_FALSE(Chests().pending.empty());
    EXPECT_TRUE(Prefs().HasActiveChest());
    EXPECT_TRUE(Popups().IsViewVisible("General", "ChestOpen"));
}

TEST_F(ChestTest, APendingChestComesBackAfterARestartWithoutPayingTwice) {
    Chests().BossChest();
    game.Advance(0.1);
    // Copies, not references, since the second Boot below must be compared with values from before
    // it.
    const auto pendingBefore = Chests().pending;
    const int coins = Purse().Coins();
    const auto records = Cards().AllCardsState;
    ASSERT_TRUE(game.Boot());
    game.Advance(1.0);
    EXPECT_EQ(Chests().pending, pendingBefore);
    // Drawing grants coins at once, so a restart that drew the chest again instead of restoring it
    // would show up here and in the card records.
    EXPECT_EQ(Purse().Coins(), coins);
    EXPECT_EQ(Cards().AllCardsState, records);
    EXPECT_TRUE(Popups().IsViewVisible("General", "ChestOpen")) << "shown again from the closed chest";
    EXPECT_EQ(Chests().StateName(), "closed");
}

TEST_F(ChestTest, OpeningPresentsEachCardThenTheClaimUnlocksThem) {
    Chests().BossChest();
    game.Advance(0.1);
    // Read before opening, as the number that both the popups and the result grid must match.
    const std::size_t entries = Chests().pending.size();
    ASSERT_GT(entries, 1u);
    ASSERT_TRUE(game.Tap("openChestButton"));
    game.Advance(1.5);
    std::size_t shown = 0;
    // The cap of 50 ends the loop if the chest never leaves the presenting state, so the test
    // fails instead of hanging.
    while (Chests().StateName() == "presenting" && shown < 50) {
        auto visible = Popups().VisiblePopups();
        ASSERT_EQ(visible.size(), 1u) << "one card at a time";
        EXPECT_NE(visible.front().find("CardPopup"), std::string::npos);
        // Dismissing the popup is what moves the presentation on; the short advance then gives the
        // next card time to appear before the state is read again.
        Popups().Hide(visible.front());
        ++shown;
        game.Advance(0.1);
    }
    EXPECT_EQ(shown, entries);
    EXPECT_TRUE(Popups().IsViewVisible("General", "ChestResult"));
    Node* grid = game.Find("chestResultGrid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Children().size(), entries);

    ASSERT_TRUE(game.Tap("claimChestBtn"));
    game.Advance(0.1);
    EXPECT_FALSE(Prefs().HasActiveChest());
    EXPECT_FALSE(Popups().IsViewVisible("General", "ChestResult"));
    EXPECT_TRUE(Popups().MainViewVisible()) << "a boss chest goes back to the main page";
    // FreezTower1 is one of the two fixed cards of the level 12 chest, so the claim is sure to
    // include it.
    EXPECT_FALSE(Cards().State(CardName::FreezTower1).isLocked);
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

// A damaged card or chest record costs that record alone, with one error line naming it.
TEST(DamagedCardRecords, OnlyTheDamagedRecordFallsBack) {
    for (const char* key :
         {"ChestCards", "AllCardsState", "UpgradeCards", "UpgradeCoins", "MaxUpgradeLevel"}) {
        // A new game for each key, so damage done to one record cannot carry over to the next
        // case.
        testing::GameFixture game;
        game.SetLevel(12);
        ASSERT_TRUE(game.Boot());
        game.Advance(0.1);
        // A player with progress and a pending chest.
        game.Get<CardManager>()->State(CardName::PoisonTower2) = CardState{false, 3, false, 4, true};
        // The line above changes the record in memory; saving puts it in storage, where the second
        // Boot finds it.
        game.Get<CardManager>()->SaveCardsState();
        game.Get<ChestManager>()->BossChest();
        game.Advance(0.1);
        const auto pending = game.Get<ChestManager>()->pending;
        // Must come after the saves and before the reboot: earlier, a save could overwrite the
        // damage; later, nothing would read it.
        game.storage.keyed.Set(key, "{not json");
        ASSERT_TRUE(game.Boot());
        game.Advance(0.1);
        int lines = 0;
        for (const auto& line : game.log.Lines())
            if (line.text.find(key) != std::string::npos &&
                line.text.find("not a JSON object") != std::string::npos)
                ++lines;
        EXPECT_EQ(lines, 1) << key;
        CardManager& cards = *game.Get<CardManager>();
        // PoisonTower2 was saved at upgrade level 4. Losing AllCardsState drops it to level 1,
        // where an upgrade needs 2 cards instead of 4; damage to the other keys must leave both
        // numbers alone.
        const bool recordsKept = std::string(key) != "AllCardsState";
        EXPECT_EQ(cards.GetCardUpgradeLevel(CardName::PoisonTower2), recordsKept ? 4 : 1) << key;
        EXPECT_EQ(cards.GetUpgradeRequiredCard(CardName::PoisonTower2), recordsKept ? 4 : 2)
            << key << ": tables as built in";
        // Compares two truths: the pending chest is gone exactly when its own record was the
        // damaged one.
        EXPECT_EQ(game.Get<ChestManager>()->pending.empty(), std::string(key) == "ChestCards") << key;
        if (std::string(key) != "ChestCards") {
            EXPECT_EQ(game.Get<ChestManager>()->pending, pending) << key;
        }
    }
}

}  // namespace
}  // namespace bv
