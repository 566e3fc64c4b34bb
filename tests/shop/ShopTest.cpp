/*
 * Drives the shop inside a booted game at level 25: chests, the free chest's timer, packages sold
 * through a market, gems turned into coins, price labels, and opening and closing the view. Taps
 * reach the scene's own shop, while purchases go through a second shop built over a fake market.
 * Both work on the same wallet, preferences and view, so a purchase through one shows in what the
 * tests read from the other. Advance runs frames and moves the wall clock with them; the timer
 * tests also set the clock directly to skip hours. Helpers reach through the running app, so the
 * game must be booted before they are called.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "context/Wallet.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Popups.h"
#include "platform/ScrollRect.h"
#include "services/IABManager.h"
#include "shop/ShopManager.h"
#include "shop/ShopTables.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

// A market that answers as the test tells it. A failed or cancelled purchase never calls back.
class FakeMarket final : public IABManager {
  public:
    enum class Answer { Success, Fail, Cancel };
    bool IABInitialized() const override { return connected; }
    const std::vector<Product>& Products() const override { return products; }
    // The request is noted before the answer is looked at, so a test can tell a purchase the
    // market turned down from one the shop never asked for. On success the callback runs before
    // Purchase returns, so the wallet can be checked without running a frame.
    void Purchase(std::function<void(ProductEnum)> onSuccess, ProductEnum product) override {
        requests.push_back(product);
        if (answer == Answer::Success) onSuccess(product);
    }
    // Each price carries the product's index, so a label shows which product it was taken from:
    // index 5 costs $5.99. The list is cleared first so that a second call would not double it.
    void Connect() {
        connected = true;
        products.clear();
        for (int i = 0; i < kProductCount; ++i)
            products.push_back(
                {"product" + std::to_string(i), ProductType::Consumable, "$" + std::to_string(i) + ".99"});
    }
    bool connected = false;
    std::vector<Product> products;
    Answer answer = Answer::Success;
    std::vector<ProductEnum> requests;
};

// Counts the notices on screen that say the player is short of gems.
int NotEnoughGemNotices(Node& root, const std::string& text) {
    // A node counts only if its text matches exactly and it and its parents are active, so a
    // hidden notice adds nothing. The sum over the whole tree lets a test catch a notice shown
    // twice, which a plain yes or no would miss.
    int n = root.text && root.text->text == text && root.ActiveInHierarchy() ? 1 : 0;
    for (const auto& child : root.Children()) n += NotEnoughGemNotices(*child, text);
    return n;
}

class ShopTest : public ::testing::Test {
  protected:
    void SetUp() override { Start(); }
    // Boots the game, and called again it acts as a restart over the same stored preferences. It
    // returns void because ASSERT_TRUE can only be used in a function that does.
    void Start() {
        game.SetLevel(25);
        ASSERT_TRUE(game.Boot()) << game.bootError;
        game.Advance(0.1);
    }
    ShopManager& Shop() { return game.app->Scene()->shop; }
    // A second shop on the same scene that buys through the fake market; its view is the scene's.
    ShopManager& ShopWithFake() {
        // Built on first use and then kept, so later calls in a test reach the same shop. The shop
        // lives on a node of the current scene, so a test that boots again must reset the pointer
        // first.
        if (!fakeShop) {
            Node& n = game.app->Scene()->scene.CreateChild("TestShop");
            fakeShop = &n.AddComponent<ShopManager>(game.app->Context(), market);
            fakeShop->BindScene(*game.app->Scene());
        }
        return *fakeShop;
    }
    Wallet& Purse() { return game.app->Context().wallet; }
    PlayerPrefsManager& Prefs() { return game.app->Context().prefs; }
    PopupManager& Popups() { return game.app->Context().popups; }
    bool Shown(const std::string& name) {
        Node* n = game.Find(name);
        return n && n->ActiveInHierarchy();
    }
    std::string Text(const std::string& name) {
        Node* n = game.Find(name);
        // A missing node or one without text gives a marker instead of a null access, so a failed
        // comparison prints something readable.
        return n && n->text ? n->text->text : "<none>";
    }
    int Notices() {
        // The wanted text comes from the game's own localisation, so the count does not depend on
        // the language in use.
        return NotEnoughGemNotices(game.GetWorld().SceneRoot(),
                                   game.app->Context().localization.Get("Not enough Gem"));
    }
    void OpenShop() {
        ASSERT_TRUE(game.Tap("shopViewButton"));
        game.Advance(0.2);
        ASSERT_TRUE(Shop().ShopVisible());
    }
    // The IAP resource events sent to GameAnalytics, as (item id, amount).
    std::vector<std::pair<std::string, int>> IapEvents() {
        std::vector<std::pair<std::string, int>> out;
        // The filter reads with defaults because events of other kinds may lack these keys. Item
        // id and amount are taken only once the event is known to be an IAP one.
        for (const auto& e : game.analytics.Events())
            if (e.value("service", "") == "GameAnalytics" && e.value("itemType", "") == "IAP")
                out.emplace_back(e["itemId"].get<std::string>(), e["amount"].get<int>());
        return out;
    }

    testing::GameFixture game;
    FakeMarket market;
    ShopManager* fakeShop = nullptr;
};

// Each chest is tried at one gem below its price and then at the price itself, which catches a
// comparison that is off by one in either direction. Prices are read from the preferences, so the
// test holds if they change.
TEST_F(ShopTest, EachChestButtonSellsForExactlyItsPriceAndRefusesOneGemLess) {
    struct Case {
        const char* button;
        int price;
        ChestType type;
    };
    for (const Case& c : {Case{"basicChestBuyBtn", Prefs().BasicChestCost(), ChestType::Basic},
                          Case{"powerChestBuyBtn", Prefs().PowerChestCost(), ChestType::Power},
                          Case{"ultraChestBuyBtn", Prefs().UltraChestCost(), ChestType::Ultra}}) {
        SCOPED_TRACE(c.button);
        Prefs().SetHasActiveChest(false);  // the chest of the case before is not resumed
        game.Advance(0.02);
        // A fresh boot also clears the notice and the chest view left by the case before, so the
        // count of one below belongs to this case.
        Start();
        OpenShop();
        // A refusal must leave everything as it was: the gems stay, no chest becomes active, and a
        // single notice appears.
        Purse().Set(Currency::Gem, c.price - 1);
        ASSERT_TRUE(game.Tap(c.button));
        game.Advance(0.1);
        EXPECT_EQ(Purse().Gems(), c.price - 1);
        EXPECT_FALSE(Prefs().HasActiveChest());
        EXPECT_EQ(Notices(), 1);

        // The exact price is enough and leaves 0 gems. This comes second because a sale opens the
        // chest view.
        Purse().Set(Currency::Gem, c.price);
        ASSERT_TRUE(game.Tap(c.button));
        game.Advance(0.1);
        EXPECT_EQ(Purse().Gems(), 0);
        EXPECT_TRUE(Prefs().HasActiveChest());
        EXPECT_EQ(game.Get<ChestManager>()->CurrentChest(), c.type);
        EXPECT_TRUE(Popups().IsViewVisible("General", "ChestOpen"));
    }
}

TEST_F(ShopTest, TheFreeChestOpensAtOnceOnAFirstInstallThenWaitsFourHoursOfWallClock) {
    OpenShop();
    ASSERT_TRUE(Shown("buttonFreeChest"));
    EXPECT_TRUE(Shown("freeChestHint"));
    ASSERT_TRUE(game.Tap("buttonFreeChest"));
    game.Advance(0.1);
    EXPECT_TRUE(Prefs().HasActiveChest());
    EXPECT_EQ(Prefs().LastOpenFreeChestTimestamp(), game.clock.NowUtcSeconds());
    // The full wait is 14400 seconds, which the label shows as 4:00:00.
    EXPECT_EQ(Shop().FreeChestTimeRemaining(), PlayerPrefsManager::FreeChestTimeoutSec);
    EXPECT_FALSE(Shown("buttonFreeChest"));
    EXPECT_TRUE(Shown("freeChestTimerBox"));
    EXPECT_EQ(Text("textFreeChestRemainingTime"), "4:00:00");

    // A click while any time remains opens nothing.
    Prefs().SetHasActiveChest(false);
    // The jump leaves about 3 seconds of the wait, and the frames after it use up a little over
    // one of them while giving the shop's check time to notice.
    game.clock.AdvanceSeconds(PlayerPrefsManager::FreeChestTimeoutSec - 3);
    game.Advance(1.1);
    EXPECT_GT(Shop().FreeChestTimeRemaining(), 0);
    // The handler is called directly because the button is hidden while the timer runs. The
    // refusal has to come from the handler itself and not just from the missing button.
    Shop().OnFreeChestButtonClick();
    EXPECT_FALSE(Prefs().HasActiveChest());

    game.Advance(2.5);  // the shop's own once-a-second check brings the chest back
    EXPECT_EQ(Shop().FreeChestTimeRemaining(), 0);
    EXPECT_TRUE(Shown("buttonFreeChest"));
    EXPECT_FALSE(Shown("freeChestTimerBox"));
}

TEST_F(ShopTest, AStoredOpeningTimeInTheFutureOrImpossibleWaitsFourHoursFromNowAndIsLogged) {
    // One hour ahead of the clock, a moment just after 1970, and a negative time: none can be a
    // real opening.
    for (std::int64_t stored :
         {std::int64_t{game.clock.NowUtcSeconds()} + 3600, std::int64_t{5}, std::int64_t{-100}}) {
        SCOPED_TRACE(stored);
        game.storage.prefs.SetInt("FCTM", static_cast<int>(stored));
        // Cleared so that the line looked for below can only come from this start.
        game.log.Clear();
        Start();
        EXPECT_EQ(Shop().FreeChestTimeRemaining(), PlayerPrefsManager::FreeChestTimeoutSec);
        EXPECT_TRUE(game.log.Contains("Free chest: the stored opening time"));
        // The bad time is replaced in storage by the present one, or each restart would begin the
        // four hours anew. One second of slack covers the frames that Start runs.
        EXPECT_NEAR(Prefs().LastOpenFreeChestTimestamp(), game.clock.NowUtcSeconds(), 1);
    }
}

TEST_F(ShopTest, AWallClockSetBackNeverBringsTheFreeChestEarly) {
    Shop().OnFreeChestButtonClick();
    const int opened = game.clock.NowUtcSeconds();
    game.clock.AdvanceSeconds(3 * 3600);
    Shop().UpdateFreeChestTimer(game.clock.NowUtcSeconds());
    // Three of the four hours have passed: 14400 - 10800 = 3600.
    EXPECT_EQ(Shop().FreeChestTimeRemaining(), 3600);
    game.clock.Set(opened - 600);  // set back past the opening
    Shop().UpdateFreeChestTimer(game.clock.NowUtcSeconds());
    // The stored opening now lies 600 seconds ahead of the clock, so it is treated as damaged: the
    // full wait applies and the set-back time is stored as the new opening.
    EXPECT_EQ(Shop().FreeChestTimeRemaining(), PlayerPrefsManager::FreeChestTimeoutSec);
    // The four hours count again from the set-back time: with the clock 600 s slow, that is four real
    // hours after the opening.
    game.clock.Set(opened - 600 + PlayerPrefsManager::FreeChestTimeoutSec - 1);
    Shop().UpdateFreeChestTimer(game.clock.NowUtcSeconds());
    EXPECT_EQ(Shop().FreeChestTimeRemaining(), 1);
    game.clock.Set(opened - 600 + PlayerPrefsManager::FreeChestTimeoutSec);
    Shop().UpdateFreeChestTimer(game.clock.NowUtcSeconds());
    EXPECT_EQ(Shop().FreeChestTimeRemaining(), 0);
}

// Tests the calculation alone, without a game. A stored 0 means no chest was opened yet, so
// nothing is left to wait. An opening at this very second is valid and waits the full time, while
// one second ahead is already damage. Long past openings stop at 0 and do not go negative.
TEST(FreeChestWaitTest, CountsFromTheStoredOpening) {
    constexpr int T = PlayerPrefsManager::FreeChestTimeoutSec;
    const std::int64_t now = 1767225600;
    struct Case {
        std::int64_t stored;
        int remaining;
        bool damaged;
    };
    for (const Case& c :
         {Case{0, 0, false}, Case{now, T, false}, Case{now - 100, T - 100, false}, Case{now - T, 0, false},
          Case{now - 10 * T, 0, false}, Case{now + 1, T, true}, Case{1, T, true}, Case{-1, T, true}}) {
        SCOPED_TRACE(c.stored);
        const FreeChestWait w = ComputeFreeChestWait(c.stored, now);
        EXPECT_EQ(w.remaining, c.remaining);
        EXPECT_EQ(w.damaged, c.damaged);
    }
    // Hours are written without a leading zero, minutes and seconds with two digits: 65 seconds is
    // 0:01:05.
    EXPECT_EQ(FormatCountdown(T - 2), "3:59:58");
    EXPECT_EQ(FormatCountdown(65), "0:01:05");
}

TEST_F(ShopTest, APurchaseGrantsOnlyOnTheMarketsSuccessAndOnlyOnce) {
    // Success comes last, so the single grant checked below cannot hide a wrong one made on
    // failure or cancel: any extra grant would push the gems past 1200.
    for (auto answer : {FakeMarket::Answer::Fail, FakeMarket::Answer::Cancel, FakeMarket::Answer::Success}) {
        market.answer = answer;
        ShopWithFake().PurchasePackage3();
    }
    EXPECT_EQ(market.requests.size(), 3u);
    EXPECT_EQ(Purse().Gems(), 1200);
    EXPECT_EQ(IapEvents(), (std::vector<std::pair<std::string, int>>{{"Package3", 1200}}));
    EXPECT_EQ(game.audio.Count(AudioManager::pickUp), 1);

    // Any product not a gem package grants nothing here but is still reported.
    ShopWithFake().PurchaseStarterPack();
    EXPECT_EQ(Purse().Gems(), 1200);
    // The event is sent with an amount of 0, since no gems were given.
    EXPECT_EQ(IapEvents().back(), (std::pair<std::string, int>{"StarterPack", 0}));
}

TEST_F(ShopTest, ADiscountedPackageIsRefusedAfterItsFirstPurchase) {
    OpenShop();
    ASSERT_TRUE(Shown("discountedPackage4Button"));
    ShopWithFake().PurchaseDiscountedPackage(4);
    EXPECT_EQ(Purse().Gems(), 2500);
    EXPECT_TRUE(Prefs().Package4FirstBuyIsDone());
    // Bought through the second shop, yet the button goes from the scene's view, because both
    // shops share it.
    EXPECT_FALSE(Shown("discountedPackage4Button"));
    EXPECT_EQ(market.requests, std::vector<ProductEnum>{ProductEnum::Package4Discounted});

    ShopWithFake().PurchaseDiscountedPackage(4);
    // The first-purchase flag is checked before the market is called, so the player cannot be
    // charged for an offer that is already used up.
    EXPECT_EQ(market.requests.size(), 1u) << "not even asked of the market";
    EXPECT_EQ(Purse().Gems(), 2500);

    // The full-price package stays for sale.
    ShopWithFake().PurchasePackage4();
    // Another 2500 gems on top of the first: the flag closes the discounted offer only.
    EXPECT_EQ(Purse().Gems(), 5000);

    // The section stays after packages 4 and 5 because the offer for 6 is still open.
    ShopWithFake().PurchaseDiscountedPackage(5);
    EXPECT_TRUE(Shown("shopDiscountedPackageSection"));
    ShopWithFake().PurchaseDiscountedPackage(6);
    EXPECT_FALSE(Shown("shopDiscountedPackageSection")) << "folds away with its last offer";
    // The shop belongs to the scene that the next boot replaces, so the pointer is dropped before
    // Start.
    fakeShop = nullptr;
    Start();
    OpenShop();
    EXPECT_FALSE(Shown("shopDiscountedPackageSection")) << "and stays away after a restart";
}

TEST_F(ShopTest, GemsTurnIntoCoinsOnlyWhenTheyCoverTheRow) {
    struct Case {
        int row, gems, coinsGained, gemsLeft;
    };
    // The first three cases hold exactly the row's price, 150, 1300 and 6000 gems, and end at 0.
    // The last two are one gem short and must change nothing.
    for (const Case& c : {Case{1, 150, 1000, 0}, Case{2, 1300, 10000, 0}, Case{3, 6000, 50000, 0},
                          Case{3, 5999, 0, 5999}, Case{1, 149, 0, 149}}) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " with " << c.gems);
        Start();
        OpenShop();
        Shop().ScrollTo(0);  // the rows are at the bottom of the list
        game.Advance(0.2);
        Purse().Set(Currency::Gem, c.gems);
        // With the coins at 0 beforehand, the balance afterwards is the gain itself.
        Purse().Set(Currency::Coin, 0);
        ASSERT_TRUE(game.Tap("gem2Coin" + std::to_string(c.row) + "Button"));
        game.Advance(0.1);
        EXPECT_EQ(Purse().Gems(), c.gemsLeft);
        EXPECT_EQ(Purse().Coins(), c.coinsGained);
        // A refusal shows one notice and a successful exchange shows none. The boot at the top of
        // the loop keeps notices of earlier cases out of the count.
        EXPECT_EQ(Notices(), c.coinsGained ? 0 : 1);
    }
}

TEST_F(ShopTest, PricesWaitUntilTheMarketConnects) {
    OpenShop();
    game.Advance(3);  // the scene's market never connects: the labels wait, and nothing complains
    EXPECT_EQ(Text("package1PriceText"), ShopManager::kWaitingPrice);
    EXPECT_EQ(Text("discountedPackage4PriceText"), ShopManager::kWaitingPrice);
    for (const auto& line : game.log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;

    // Returns false while the market is not connected and leaves the waiting labels in place, so
    // the caller can tell that it has to try again.
    EXPECT_FALSE(ShopWithFake().WritePrices());
    EXPECT_EQ(Text("package6PriceText"), ShopManager::kWaitingPrice);
    market.Connect();
    EXPECT_TRUE(ShopWithFake().WritePrices());
    // The fake market prices a product by its index, so these labels show that each row finds its
    // own product: package 1 is index 0, package 6 is index 5 and discounted package 4 is index
    // 15.
    EXPECT_EQ(Text("package1PriceText"), "$0.99");
    EXPECT_EQ(Text("package6PriceText"), "$5.99");
    EXPECT_EQ(Text("discountedPackage4PriceText"), "$15.99");
}

TEST_F(ShopTest, TheShopOpensFromItsButtonAndAfterAClaimAndClosesToTheMainScreen) {
    OpenShop();
    ScrollRect* scroll = game.Find("shopViewScrollRect")->GetComponent<ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    // Position 1 is the top of the list and 0 the bottom.
    EXPECT_NEAR(scroll->NormalizedPosition(), 1, 1e-3);
    ASSERT_TRUE(game.Tap("shopViewCloseBtn"));
    game.Advance(0.1);
    EXPECT_FALSE(Shop().ShopVisible());
    EXPECT_TRUE(Popups().MainViewVisible());

    // Raises the popup event directly, which opens the shop without its button being tapped.
    Popups().Raise("GoToShop");
    game.Advance(0.1);
    EXPECT_TRUE(Shop().ShopVisible());
    Shop().CloseShop();

    // Short of gems: the list opens at its bottom with the chests and offers folded away.
    Shop().ShowGemPackages();
    game.Advance(0.2);
    EXPECT_FALSE(Shown("shopLootBoxSection"));
    EXPECT_NEAR(scroll->NormalizedPosition(), 0, 1e-3);
    EXPECT_TRUE(Shown("gemButton6"));
    Shop().CloseShop();
    game.Advance(0.1);
    // Folding must not outlast the visit that asked for it, or a player who once ran short of gems
    // would no longer find the chests.
    Shop().OpenShop();
    game.Advance(0.1);
    EXPECT_TRUE(Shown("shopLootBoxSection")) << "a plain opening shows every section again";
    EXPECT_FALSE(Shown("shopSpecialOfferSection")) << "no offer is running";
}

}  // namespace
}  // namespace bv
