// The wallet: every change sets the amount, writes the store where the game stores it, reports
// the resource events and raises the change events, and never wraps past the 32-bit limits.
#include "context/Wallet.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "board/BoardFixture.h"
#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "platform/MemoryStores.h"
#include "platform/Settings.h"
#include "services/GameAnalyticsManager.h"
#include "services/MetrixManager.h"

namespace bv::testing {
namespace {

// A wallet over in-memory stores, starting at zero in the currencies the tests read.
class WalletTest : public ::testing::Test {
  protected:
    WalletTest()
        : prefs(store, log, build, settings, nullptr),
          analytics(sink),
          metrix(sink, true),
          wallet(prefs, analytics, metrix) {}

    // Members are built in this order, whatever the initialiser list says. The preferences need
    // the four before them, and the wallet needs the preferences and both reporting services, so
    // it stays last.
    Log log;
    MemoryPrefStore store;
    Settings settings;
    BuildConstants build;
    PlayerPrefsManager prefs;
    // Shared by both services, so their events land in one list in the order sent.
    RecordingAnalytics sink;
    GameAnalyticsManager analytics;
    MetrixManager metrix;
    Wallet wallet;
};

// Amounts go in as 64-bit values and are held as 32-bit ones; a result outside the range stops at
// the nearer limit.
TEST_F(WalletTest, ChangesStopAtThe32BitLimits) {
    struct Case {
        Currency currency;
        std::int64_t start;
        bool grant;
        std::int64_t amount;
        std::int32_t expected;
    };
    // Covers both ends and the plain cases. INT32_MIN + 3 less 5 would fall 2 below the limit and
    // stops on it; -20 plus 5 gives -15, so negative balances are legal. The tripled grant does
    // not fit in 32 bits itself, and is widened before multiplying so the test does not overflow.
    const Case cases[] = {
        {Currency::Energy, INT32_MAX, true, 4, INT32_MAX},
        {Currency::Coin, INT32_MAX - 10, true, 100, INT32_MAX},
        {Currency::Gem, INT32_MIN + 3, false, 5, INT32_MIN},
        {Currency::Gem, 0, true, static_cast<std::int64_t>(INT32_MAX) * 3, INT32_MAX},
        {Currency::Coin, 7, false, 7, 0},
        {Currency::Energy, -20, true, 5, -15},
    };
    for (const Case& c : cases) {
        // Each case sets its own start, so nothing carries over from the one before.
        wallet.Set(c.currency, c.start);
        if (c.grant)
            wallet.Grant(c.currency, c.amount);
        else
            wallet.Spend(c.currency, c.amount);
        EXPECT_EQ(wallet.Amount(c.currency), c.expected) << CurrencyName(c.currency) << " from " << c.start;
    }
    // Set stops at the limit too, not just Grant and Spend. The cast comes first so that the
    // subtraction is done in 64 bits.
    wallet.Set(Currency::Coin, static_cast<std::int64_t>(INT32_MIN) - 1);
    EXPECT_EQ(wallet.Coins(), INT32_MIN);
}

TEST_F(WalletTest, CoinsAndGemsAreStoredAtEveryChangeEnergyOnlyWhenAsked) {
    wallet.Grant(Currency::Coin, 30);
    wallet.Spend(Currency::Gem, 4);
    EXPECT_EQ(prefs.CoinAmount(), 30);
    // Spend does not check the balance: 4 gems from an empty wallet leave -4. TrySpend is the one
    // that refuses.
    EXPECT_EQ(prefs.GemAmount(), -4);

    // A marker put straight into the store: it stays 16 until the wallet really writes energy.
    prefs.SetEnergyAmount(16);
    wallet.Grant(Currency::Energy, 9);
    // The wallet counts from its own amount, 0, and does not pick up the 16 written behind its
    // back.
    EXPECT_EQ(wallet.Energy(), 9);
    EXPECT_EQ(prefs.EnergyAmount(), 16) << "a kill reward is not stored at once";
    // The last argument asks for the store to be written. What is written is the whole balance, 9
    // + 1 = 10, not the change.
    wallet.Grant(Currency::Energy, 1, std::nullopt, true);
    EXPECT_EQ(prefs.EnergyAmount(), 10);
}

TEST_F(WalletTest, ReportsEachChangeToBothServicesOnlyWithAnItem) {
    wallet.Grant(Currency::Energy, 12);  // a kill: not reported
    EXPECT_TRUE(sink.Events().empty());
    wallet.Grant(Currency::Gem, 400, ResourceItem{"Reward", "30"});
    wallet.Spend(Currency::Coin, 150, ResourceItem{"CardUpgrade", "PoisonTower2"});
    // Each change sends GameAnalytics first and Metrix second, so indexes 0 and 1 belong to the
    // grant and index 2 starts the spend.
    const auto& events = sink.Events();
    // Must stop the test on failure, since the lines below index into the list.
    ASSERT_EQ(events.size(), 4u) << "GameAnalytics and Metrix for each";
    EXPECT_EQ(events[0]["service"], "GameAnalytics");
    EXPECT_EQ(events[0]["flow"], "Source");
    EXPECT_EQ(events[0]["currency"], "Gem");
    EXPECT_EQ(events[0]["amount"], 400);
    EXPECT_EQ(events[0]["itemType"], "Reward");
    EXPECT_EQ(events[0]["itemId"], "30");
    EXPECT_EQ(events[1]["service"], "Metrix");
    EXPECT_EQ(events[2]["flow"], "Sink");
    EXPECT_EQ(events[2]["currency"], "Coin");
    EXPECT_EQ(events[2]["itemId"], "PoisonTower2");
}

TEST_F(WalletTest, TrySpendTakesOnlyWhatTheBalanceCovers) {
    wallet.Set(Currency::Gem, 100);
    int gemEvents = 0;
    // Subscribed after the starting amount is set, so that change is not counted.
    Subscription heard = wallet.GemAmountChangedEvent.Subscribe([&] { ++gemEvents; });
    const auto eventsBefore = sink.Events().size();

    // One more than the balance. The item is passed along to show that a refusal reports nothing
    // even when there is something to report.
    EXPECT_FALSE(wallet.TrySpend(Currency::Gem, 101, ResourceItem{"Booster", "AutoMerge"}));
    // Subtracting a negative price would raise the balance.
    EXPECT_FALSE(wallet.TrySpend(Currency::Gem, -5)) << "a negative price is not a spend";
    EXPECT_EQ(wallet.Gems(), 100);
    EXPECT_EQ(gemEvents, 0);
    EXPECT_EQ(sink.Events().size(), eventsBefore) << "a refused spend reports nothing";

    // A price equal to the balance is allowed and empties it.
    EXPECT_TRUE(wallet.TrySpend(Currency::Gem, 100, ResourceItem{"Booster", "AutoMerge"}));
    EXPECT_EQ(wallet.Gems(), 0);
    EXPECT_EQ(prefs.GemAmount(), 0);
    EXPECT_EQ(gemEvents, 1);
    // One successful spend gives two events, one for each service.
    ASSERT_EQ(sink.Events().size(), eventsBefore + 2);
    EXPECT_EQ(sink.Events()[eventsBefore]["flow"], "Sink");
}

TEST_F(WalletTest, ChangeEventsCarryTheAmountsBeforeAndAfter) {
    std::vector<std::tuple<Currency, std::int32_t, std::int32_t>> changes;
    int energyEvents = 0, coinEvents = 0;
    // AmountChanged covers all currencies and carries the amounts; the two below fire for their
    // own currency alone and carry nothing.
    Subscription all = wallet.AmountChanged.Subscribe(
        [&](Currency c, std::int32_t before, std::int32_t after) { changes.emplace_back(c, before, after); });
    Subscription energy = wallet.EnergyAmountChangedEvent.Subscribe([&] { ++energyEvents; });
    Subscription coins = wallet.CoinAmountChangedEvent.Subscribe([&] { ++coinEvents; });
    wallet.Grant(Currency::Coin, 2500);
    wallet.Spend(Currency::Energy, 3);
    wallet.Set(Currency::Coin, 2500);  // unchanged, still raised: the views show it again
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0], std::make_tuple(Currency::Coin, 0, 2500));
    EXPECT_EQ(changes[1], std::make_tuple(Currency::Energy, 0, -3));
    EXPECT_EQ(changes[2], std::make_tuple(Currency::Coin, 2500, 2500));
    // The coin changes must not reach the energy listeners: one energy change, two coin changes.
    EXPECT_EQ(energyEvents, 1);
    EXPECT_EQ(coinEvents, 2);
}

// Through the whole game: the trash refund at the top of the range used to wrap to a negative amount.
class WalletInGameTest : public BoardTest {};

TEST_F(WalletInGameTest, ATrashRefundAtTheTopOfTheRangeStaysThere) {
    Start(6, INT32_MAX);
    UITower& t = Put(MergePos(0), 2);
    Drag(MergePos(0), *Canvas().trash);
    // Shows that the trash really took the tower; otherwise an unchanged amount would prove
    // nothing.
    EXPECT_TRUE(t.GetNode().IsDestroyed());
    EXPECT_EQ(Energy(), INT32_MAX);
    Game().InitLevel();  // where the level's energy is stored
    EXPECT_EQ(Prefs().EnergyAmount(), INT32_MAX);
    ASSERT_NE(Find("energyText"), nullptr);
    // 2147483647 is 2.147 billion, shown with two decimals.
    EXPECT_EQ(Find("energyText")->text->text, "2.15B");
}

}  // namespace
}  // namespace bv::testing
