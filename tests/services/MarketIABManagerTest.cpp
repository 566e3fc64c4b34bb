/*
 * Plays the market's side of in-app purchases against MarketIABManager and checks who is granted,
 * what is consumed, what is logged and which analytics events go out. Each test builds a Shop,
 * which starts the manager, then usually connects it with a product list, calls Purchase with a
 * callback and answers through the listener that FakeBilling kept. Products are tied to
 * ProductEnum by their index in the list, so "market.item3" stands for Package4. Grants are
 * visible as soon as the listener call returns, while consumption shows only after Advance has run
 * a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "services/MarketIABManager.h"
#include "services/MarketFixture.h"
#include "services/ProductIds.h"

namespace bv {
namespace {

using testing::FakeBilling;
using testing::MarketWorld;

// The market's configured list: its own ids, prices as the given texts.
std::vector<BillingProduct> MarketList(const std::string& price = "16850") {
    std::vector<BillingProduct> list;
    // The number in the id is the list index, which lets a test name a product by its enum
    // position: Package6 is index 5, so "market.item5".
    for (int i = 0; i < kProductCount; ++i) list.push_back({"market.item" + std::to_string(i), true, price, true});
    return list;
}

// One market's manager, already started and joined to its world and fake billing. The manager is
// declared last because its constructor takes the other two, and it is therefore destroyed before
// them.
struct Shop {
    explicit Shop(MarketName market, PublisherEnum publisher = PublisherEnum::Pallorin)
        : w(market, publisher),
          iab(billing, w.Host(), w.build, w.log, w.storage.keyed, *w.prefs, w.gameAnalytics, w.metrix, w.analytics) {
        // This fixed level is the 42 that later turns up in event names, event values and
        // attributes.
        iab.levelNumber = [] { return 42; };
        // Start is what makes the fake record its listener, so Connect works only after it. On the
        // Test market no connection is made and the listener stays null.
        iab.Start();
    }
    void Connect(std::vector<BillingProduct> list = MarketList()) { billing.listener->OnBillingConnected(list); }
    // The grants the requester saw.
    std::function<void(ProductEnum)> Requester(std::vector<ProductEnum>& into) {
        // Holds a reference to the vector, so the vector must outlive any answer that could still
        // reach this callback.
        return [&into](ProductEnum p) { into.push_back(p); };
    }

    MarketWorld w;
    FakeBilling billing;
    MarketIABManager iab;
};

// A store list with the Google Play ids in enum order. Each price carries its index, so the
// product at 12 costs "$12.99" and a mix-up of positions shows in the price.
std::vector<BillingProduct> GooglePlayStore() {
    std::vector<BillingProduct> list;
    for (int i = 0; i < kProductCount; ++i)
        list.push_back({GooglePlayProductId(static_cast<ProductEnum>(i)), true, "$" + std::to_string(i) + ".99", true});
    return list;
}

// Goes through the five connecting markets with one check, then shows that Test neither connects
// nor passes a purchase on.
TEST(MarketIABManagerTest, EachMarketConnectsItsServiceAndTestNeverInitialises) {
    struct Case {
        MarketName market;
        const char* connectedLine;
    };
    for (Case c : {Case{MarketName::Bazaar, "Bazaar: Successfull IAB Initialize"},
                   {MarketName::Dev, "Bazaar: Successfull IAB Initialize"},
                   {MarketName::Google_ZP, "Zarinpal: Store initialized"},
                   {MarketName::Myket, "Myket: Successfull IAB Initialize"},
                   {MarketName::Google_International, "OnInitialized: PASS"}}) {
        SCOPED_TRACE(MarketNameName(c.market));
        Shop shop(c.market);
        // Stops here on failure, since the Connect below goes through the listener that this
        // connection stored.
        ASSERT_EQ(shop.billing.connects, 1);
        // Asking for a connection is not enough; the manager counts as initialised only once the
        // market has answered with its products.
        EXPECT_FALSE(shop.iab.IABInitialized());
        shop.Connect(c.market == MarketName::Google_International ? GooglePlayStore() : MarketList());
        EXPECT_TRUE(shop.w.log.Contains(c.connectedLine));
        EXPECT_TRUE(shop.w.log.Contains("Vornhalt: IAB Initialized"));
        ASSERT_TRUE(shop.iab.IABInitialized());
        ASSERT_EQ(shop.iab.Products().size(), static_cast<std::size_t>(kProductCount));
        // Index 12 tells the two kinds of list apart: Google Play calls it "package1off", while
        // the configured lists give "market.item12".
        const Product& off = shop.iab.Products()[12];
        if (c.market == MarketName::Google_International) {
            EXPECT_EQ(off.productId, "package1off");
            EXPECT_EQ(off.price, "$12.99");
        } else {
            EXPECT_EQ(off.productId, "market.item12");  // the configured list, index for index
            EXPECT_EQ(off.price, "16850");
        }
    }
    // Connect is not called on this shop because there is no listener to call. The purchase must
    // simply vanish: no connection, no request.
    Shop test(MarketName::Test);
    std::vector<ProductEnum> granted;
    test.iab.Purchase(test.Requester(granted), ProductEnum::Package1);
    EXPECT_EQ(test.billing.connects, 0);
    EXPECT_TRUE(test.billing.requests.empty());
    EXPECT_FALSE(test.iab.IABInitialized());
}

TEST(MarketIABManagerTest, PurchaseAsksEachMarketInItsOwnTerms) {
    Shop zp(MarketName::Google_ZP);
    zp.Connect();
    // Package3 is index 2, and here the request carries that index as the text "2" instead of the
    // configured "market.item2". The amount and the description both come from the price text.
    zp.iab.Purchase([](ProductEnum) {}, ProductEnum::Package3);
    ASSERT_EQ(zp.billing.requests.size(), 1u);
    EXPECT_EQ(zp.billing.requests[0].amount, 16850);
    EXPECT_EQ(zp.billing.requests[0].description, "بسته قیمتی 16850");
    EXPECT_EQ(zp.billing.requests[0].productId, "2");

    Shop zpBadPrice(MarketName::Google_ZP);
    // A price that is not a plain number does not stop the request; it goes out with amount 0.
    zpBadPrice.Connect(MarketList("16,850 Toman"));
    zpBadPrice.iab.Purchase([](ProductEnum) {}, ProductEnum::Package3);
    EXPECT_EQ(zpBadPrice.billing.requests.at(0).amount, 0);

    Shop myket(MarketName::Myket);
    myket.Connect();
    // StarterPack2 is index 18, and this market is asked by the configured id at that index.
    myket.iab.Purchase([](ProductEnum) {}, ProductEnum::StarterPack2);
    EXPECT_EQ(myket.billing.requests.at(0).productId, "market.item18");

    // Google Play: not connected yet, the request only starts connecting; an unsold product is refused.
    Shop google(MarketName::Google_International);
    google.billing.listener->OnBillingConnectFailed({0, "PurchasingUnavailable"});
    EXPECT_TRUE(google.w.log.Contains("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable"));
    google.iab.Purchase([](ProductEnum) {}, ProductEnum::Package1);
    // The first connection came from Start and the second from the Purchase just made, which sends
    // no request of its own.
    EXPECT_EQ(google.billing.connects, 2);
    EXPECT_TRUE(google.billing.requests.empty());
    auto store = GooglePlayStore();
    // Index 4 is Package5, so only that product becomes unavailable and Package6 next to it can
    // still be bought.
    store[4].available = false;
    google.Connect(store);
    google.iab.Purchase([](ProductEnum) {}, ProductEnum::Package5);
    EXPECT_TRUE(google.w.log.Contains(
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase"));
    // Still empty after the late connection, so the Package1 purchase made earlier was dropped and
    // not kept for replay.
    EXPECT_TRUE(google.billing.requests.empty());
    google.iab.Purchase([](ProductEnum) {}, ProductEnum::Package6);
    EXPECT_TRUE(google.w.log.Contains("Purchasing product asychronously: 'package6'"));
    EXPECT_EQ(google.billing.requests.at(0).productId, "package6");
}

// Follows one token through two deliveries: one grant and one business event, but a consume call
// for each delivery.
TEST(MarketIABManagerTest, SuccessGrantsOnceAndIsConsumedAfterTheFramesCommit) {
    Shop shop(MarketName::Google_International);
    shop.Connect(GooglePlayStore());
    std::vector<ProductEnum> granted;
    shop.iab.Purchase(shop.Requester(granted), ProductEnum::Package2);
    const PurchaseRecord purchase{"package2", "GPA.1", "tok-1"};
    shop.billing.listener->OnPurchased(purchase);
    shop.billing.listener->OnPurchased(purchase);  // the market says it again
    // The second delivery carries the same token "tok-1", which was recorded with the first grant,
    // so it adds nothing here.
    EXPECT_EQ(granted, std::vector<ProductEnum>{ProductEnum::Package2});
    EXPECT_TRUE(shop.w.prefs->FirstPurchase());
    // The token is written with the grant; the market hears of it only after that frame's commit.
    EXPECT_NE(shop.w.storage.keyed.Get(MarketIABManager::kGrantedTokensKey).value_or("").find("tok-1"),
              std::string::npos);
    // Consuming this early could lose the purchase: a crash before the commit would forget the
    // grant while the market had already closed the sale.
    EXPECT_TRUE(shop.billing.consumed.empty());
    const int commitsBefore = shop.w.storage.commits;
    shop.w.Advance(1.0 / 60);
    EXPECT_GT(shop.w.storage.commits, commitsBefore);
    // The repeat is consumed as well, although it granted nothing. A market that delivers again
    // has not yet taken the purchase as consumed.
    EXPECT_EQ(shop.billing.consumed, (std::vector<std::string>{"tok-1", "tok-1"}));
    EXPECT_EQ(shop.w.Sent("GameAnalytics", "business").size(), 1u);
}

// A full disk: the grant is not on the disk yet, so the market keeps the purchase (and would deliver
// it again after a crash) until a commit succeeds.
TEST(MarketIABManagerTest, NothingIsConsumedWhileTheGrantIsNotOnTheDisk) {
    Shop shop(MarketName::Google_International);
    // Makes consumption depend on the storage state, which the test switches by hand through the
    // unsaved flag.
    shop.iab.everythingSaved = [&shop] { return !shop.w.storage.HasUnsavedChanges(); };
    shop.Connect(GooglePlayStore());
    std::vector<ProductEnum> granted;
    shop.iab.Purchase(shop.Requester(granted), ProductEnum::Package2);
    shop.w.storage.unsaved = true;
    shop.billing.listener->OnPurchased(PurchaseRecord{"package2", "GPA.1", "tok-1"});
    // The player gets the product at once even though nothing can be saved; only the consume call
    // waits.
    EXPECT_EQ(granted, std::vector<ProductEnum>{ProductEnum::Package2});
    // Half a second covers many frames, so this shows that a frame's end alone does not release
    // the token.
    shop.w.Advance(0.5);
    EXPECT_TRUE(shop.billing.consumed.empty()) << "consumed while its grant could still be lost";
    shop.w.storage.unsaved = false;
    // The held token goes out on the next frame without the market delivering again, and exactly
    // once despite the frames that passed before.
    shop.w.Advance(1.0 / 60);
    EXPECT_EQ(shop.billing.consumed, std::vector<std::string>{"tok-1"});
}

// Walks through the three places a success can go: to the latest requester, to nobody, or to the
// grant for unclaimed purchases.
TEST(MarketIABManagerTest, OnlyTheLatestRequesterIsPaidAndOtherSuccessesGoToTheUnclaimedGrant) {
    Shop shop(MarketName::Bazaar);
    shop.Connect();
    std::vector<ProductEnum> fromShop, fromOffer, unclaimed;
    shop.iab.Purchase(shop.Requester(fromShop), ProductEnum::Package1);
    // Takes the place of the first requester, which is why the answer below reaches only
    // fromOffer. Index 9 is SpecialOffer4.
    shop.iab.Purchase(shop.Requester(fromOffer), ProductEnum::SpecialOffer4);
    shop.billing.listener->OnPurchased({"market.item9", "o1", "t1"});
    EXPECT_TRUE(fromShop.empty());
    EXPECT_EQ(fromOffer, std::vector<ProductEnum>{ProductEnum::SpecialOffer4});
    EXPECT_TRUE(shop.w.log.Contains("Bazaar: Successfull Purchase. ProductIndex: 9 | ProductID: market.item9"));

    // Without an unclaimed grant a success nobody waits for stays with the market.
    shop.billing.listener->OnPurchased({"market.item0", "o2", "t2"});
    shop.w.Advance(1.0 / 60);
    // Only "t1" was granted, so only "t1" is consumed. "t2" had no taker and is left for the
    // market to deliver again.
    EXPECT_EQ(shop.billing.consumed, std::vector<std::string>{"t1"});

    shop.iab.SetGrantForUnclaimed([&](ProductEnum p) { unclaimed.push_back(p); });
    shop.iab.Purchase(shop.Requester(fromShop), ProductEnum::Package6);
    // Without this the callback given just above would still be paid, and fromShop would receive
    // Package6.
    shop.iab.ForgetRequester();  // the popup closed before the market answered
    shop.billing.listener->OnPurchased({"market.item5", "o3", "t3"});
    // The same token as before is granted this time because its first delivery granted nothing.
    // Index 0 is Package1, so unclaimed ends as Package6, then Package1.
    shop.billing.listener->OnPurchased({"market.item0", "o2", "t2"});  // delivered again
    EXPECT_TRUE(fromShop.empty());
    EXPECT_EQ(unclaimed, (std::vector<ProductEnum>{ProductEnum::Package6, ProductEnum::Package1}));
}

// Each row plays one kind of answer on a fresh shop and compares the log line and the design
// event. Whatever the answer, nothing may be granted and the first purchase must stay unmarked.
TEST(MarketIABManagerTest, FailuresLogTheirLineAndSendTheirDesignEvent) {
    enum class What { ConnectFailed, Failed, Cancelled, FailedToStart, Started };
    struct Case {
        MarketName market;
        What what;
        const char* line;
        const char* design;  // "" when none
        bool withValue;
    };
    const BillingError error{5, "oops"};
    // Level 42 travels in two ways: Bazaar and Myket send it as the event's value, with the error
    // text in the name, while Zarinpal and Google Play put it in the name, as in
    // "ZarinpalPurchaseFailed:42". A cancellation brings no error object, so Bazaar's row expects
    // code 1 and "UserCancelled" instead of 5 and "oops".
    for (Case c : {
             Case{MarketName::Bazaar, What::ConnectFailed, "Bazaar: Failed to initialize IAB | ErrorCode: 5 | MSG: oops", "", false},
             {MarketName::Bazaar, What::Failed, "Purchase Failed! | ErrorCode: 5 | MSG: oops", "BazaarPurchaseFailed:5:oops", true},
             {MarketName::Bazaar, What::Cancelled, "Purchase Failed! | ErrorCode: 1 | MSG: UserCancelled", "BazaarPurchaseFailed:1:UserCancelled", true},
             {MarketName::Myket, What::ConnectFailed, "Myket: Failed to initialize IAB | MSG: oops", "", false},
             {MarketName::Myket, What::Failed, "Purchase Failed! | MSG: oops", "MyketPurchaseFailed:oops", true},
             {MarketName::Google_ZP, What::ConnectFailed, "Zarinpal: InitFailedoops", "", false},
             {MarketName::Google_ZP, What::Started, "Zarinpal: Purchase started", "", false},
             {MarketName::Google_ZP, What::FailedToStart, "Zarinpal: Purchase failed to start : oops", "", false},
             {MarketName::Google_ZP, What::Failed, "Zarinpal: Purchase failed", "ZarinpalPurchaseFailed:42", false},
             {MarketName::Google_ZP, What::Cancelled, "Zarinpal: Purchase canceled by user", "ZarinpalPurchaseCanceledByUser:42", false},
             {MarketName::Google_International, What::Failed, "OnPurchaseFailed: FAIL. Product: 'package3', PurchaseFailureReason: oops", "GooglePlayPurchaseFailed:42", false},
         }) {
        SCOPED_TRACE(c.line);
        Shop shop(c.market);
        bool granted = false;
        // A failed connection has to be the first answer, so that row skips both the product list
        // and the purchase.
        if (c.what != What::ConnectFailed) {
            shop.Connect(c.market == MarketName::Google_International ? GooglePlayStore() : MarketList());
            shop.iab.Purchase([&](ProductEnum) { granted = true; }, ProductEnum::Package3);
        }
        BillingListener& l = *shop.billing.listener;
        switch (c.what) {
            case What::ConnectFailed: l.OnBillingConnectFailed(error); break;
            case What::Failed: l.OnPurchaseFailed(error); break;
            case What::Cancelled: l.OnPurchaseCancelled(); break;
            case What::FailedToStart: l.OnPurchaseFailedToStart(error); break;
            case What::Started: l.OnPurchaseStarted(); break;
        }
        EXPECT_TRUE(shop.w.log.Contains(c.line));
        auto design = shop.w.Sent("GameAnalytics", "design");
        // Tests the first character, so an empty text means that no design event may be sent at
        // all.
        if (*c.design) {
            ASSERT_EQ(design.size(), 1u);
            EXPECT_EQ(design[0]["name"], c.design);
            EXPECT_EQ(design[0].contains("value"), c.withValue);
            if (c.withValue) {
                EXPECT_EQ(design[0]["value"], 42);
            }
        } else {
            EXPECT_TRUE(design.empty());
        }
        EXPECT_FALSE(granted);
        EXPECT_FALSE(shop.w.prefs->FirstPurchase());
        // A failed purchase leaves the store usable; only the failed connection leaves it
        // uninitialised.
        EXPECT_EQ(shop.iab.IABInitialized(), c.what != What::ConnectFailed);
    }
}

// Checks how one purchase of Package4 is reported as market, publisher and price text change.
TEST(MarketIABManagerTest, PurchaseAnalyticsFollowThePublisherAndThePriceText) {
    struct Case {
        MarketName market;
        PublisherEnum publisher;
        std::string price;
        const char* currency;  // nullptr: no business event at all
        long long amount;
    };
    // The Vesk rows expect IRR at ten times the price text, so "16850" becomes 168500, while the
    // Pallorin row keeps "3" as 3 USD. "49,000 Toman" is not a plain number and is reported as 0,
    // yet its event is still sent. Dev sends no business event.
    for (const Case& c : {Case{MarketName::Myket, PublisherEnum::Vesk, "16850", "IRR", 168500},
                          Case{MarketName::Bazaar, PublisherEnum::Pallorin, "3", "USD", 3},
                          Case{MarketName::Bazaar, PublisherEnum::Vesk, "49,000 Toman", "IRR", 0},
                          Case{MarketName::Dev, PublisherEnum::Vesk, "16850", nullptr, 0}}) {
        SCOPED_TRACE(MarketNameName(c.market) + (" " + c.price));
        Shop shop(c.market, c.publisher);
        shop.Connect(MarketList(c.price));
        shop.iab.Purchase([](ProductEnum) {}, ProductEnum::Package4);
        shop.billing.listener->OnPurchased({"market.item3", "o", "tok"});
        auto business = shop.w.Sent("GameAnalytics", "business");
        if (!c.currency) {
            EXPECT_TRUE(business.empty());
            EXPECT_TRUE(shop.w.DesignNames().empty());
            // The purchase itself still counts on a market without analytics; only the reports are
            // left out.
            EXPECT_TRUE(shop.w.prefs->FirstPurchase());
            continue;
        }
        ASSERT_EQ(business.size(), 1u);
        EXPECT_EQ(business[0]["currency"], c.currency);
        EXPECT_EQ(business[0]["amount"], c.amount);
        EXPECT_EQ(business[0]["itemType"], "GemPack");
        EXPECT_EQ(business[0]["itemId"], "Package4");
        EXPECT_EQ(business[0]["cartType"], "Shop");
        EXPECT_EQ(shop.w.DesignNames(), std::vector<std::string>{"PurchaseInLevel:42"});
        // Revenue goes to Metrix and to the publisher only for Vesk, once each; for Pallorin both
        // must stay silent.
        const bool vesk = c.publisher == PublisherEnum::Vesk;
        EXPECT_EQ(shop.w.Sent("Metrix", "revenue").size(), vesk ? 1u : 0u);
        EXPECT_EQ(shop.w.Sent("PublisherRevenue", "revenue").size(), vesk ? 1u : 0u);
        if (vesk) {
            auto igokx = shop.w.Sent("Metrix", "design").at(0);
            EXPECT_EQ(igokx["name"], "igokx");
            // The attribute holds the converted amount as text, "168500" in the first row, and not
            // the price text the market gave.
            EXPECT_EQ(igokx["attributes"]["ProductPrice"], std::to_string(c.amount));
            EXPECT_EQ(igokx["attributes"]["LevelNumber"], "42");
            EXPECT_EQ(igokx["attributes"]["MarketName"], MarketNameName(c.market));
            EXPECT_EQ(shop.w.Sent("PublisherRevenue", "revenue")[0]["store"], StoreEnumName(shop.w.build.STORE));
        }
    }
}

}  // namespace
}  // namespace bv
