/*
 * Boots a game whose billing is a SandboxBilling and checks the path of a purchase: connect, buy,
 * grant, consume. SandboxGame ties the two together, and the tests move time with Advance, so
 * connecting and consuming are observed on both sides of their delays. The sandbox outlives a
 * reboot of the fixture, so what Unconsumed still lists is what a restarted game finds waiting at
 * the market.
 */
#include <gtest/gtest.h>

#include "context/AppContext.h"
#include "context/Wallet.h"

#include "backend/native/SandboxBilling.h"
#include "context/AppContext.h"
#include "services/IABManager.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

using testing::GameFixture;

// Pairs a sandbox with the game that buys from it. The market and language go into the settings
// before the game boots, and the market name must be one ParseMarketName knows, because its result
// is dereferenced at once.
struct SandboxGame {
    SandboxGame(SandboxBilling::Mode mode, const char* market = "Google_International",
                const char* language = "en")
        : sandbox(mode, *ParseMarketName(market)) {
        f.settings.Set("MARKET_NAME", market);
        f.settings.Set("LANGUAGE", language);
        f.billing = &sandbox;
    }
    // Boots and then replaces the game's own handler for unclaimed purchases with this struct's,
    // which is empty unless a test sets it. A test that wants the shop to pay calls f.Boot()
    // instead.
    bool Boot() {
        if (!f.Boot()) return false;
        f.app->Context().iab.SetGrantForUnclaimed(unclaimed);
        return true;
    }
    IABManager& Iab() { return f.app->Context().iab; }
    Popup* Sheet() { return f.app->Popups().Get(SandboxBilling::kSheet); }

    // Declared before f so that it is destroyed after it: the fixture holds a raw pointer to it.
    SandboxBilling sandbox;
    GameFixture f;
    std::function<void(ProductEnum)> unclaimed;
};

TEST(SandboxBillingTest, ConnectsAfterADelayWithLocalPrices) {
    SandboxGame g(SandboxBilling::Mode::Success);
    ASSERT_TRUE(g.Boot()) << g.f.bootError;
    // The connection comes somewhere between 1.0 and 1.6 on the game's clock, so both sides are
    // checked.
    g.f.Advance(1.0);
    EXPECT_FALSE(g.Iab().IABInitialized());
    g.f.Advance(0.6);
    ASSERT_TRUE(g.Iab().IABInitialized());
    EXPECT_EQ(g.Iab().Products().at(0).price, "$0.99");

    // The same product, index 7, is priced per market and language: Persian digits and currency
    // for Bazaar in fa, Latin digits for Myket in en, and a bare number for Google_ZP.
    auto bazaarFa = SandboxBilling::ProductList(MarketName::Bazaar, "fa");
    ASSERT_EQ(bazaarFa.size(), static_cast<std::size_t>(kProductCount));
    EXPECT_EQ(bazaarFa[7].price, "۴۹,۰۰۰ تومان");
    EXPECT_EQ(SandboxBilling::ProductList(MarketName::Myket, "en")[7].price, "49,000 Toman");
    EXPECT_EQ(SandboxBilling::ProductList(MarketName::Google_ZP, "fa")[7].price, "49000");

    SandboxGame offline(SandboxBilling::Mode::Offline);
    ASSERT_TRUE(offline.Boot());
    offline.f.Advance(10);
    EXPECT_FALSE(offline.Iab().IABInitialized());
}

TEST(SandboxBillingTest, ThePlayerAnswersOnTheSheet) {
    SandboxGame g(SandboxBilling::Mode::Ask, "Bazaar", "fa");
    ASSERT_TRUE(g.Boot());
    g.f.Advance(1.6);
    std::vector<ProductEnum> granted;
    auto buy = [&] {
        g.Iab().Purchase([&](ProductEnum p) { granted.push_back(p); }, ProductEnum::SpecialOffer2);
    };
    buy();
    ASSERT_TRUE(g.f.app->Popups().IsVisible(SandboxBilling::kSheet));
    EXPECT_EQ(g.Sheet()->Label(1)->text->text, "پیشنهاد ویژه ۲");
    EXPECT_EQ(g.Sheet()->Label(2)->text->text, "۴۹,۰۰۰ تومان");
    ASSERT_TRUE(g.f.Tap("cancelButton"));
    EXPECT_FALSE(g.f.app->Popups().IsVisible(SandboxBilling::kSheet));
    EXPECT_TRUE(g.f.log.Contains("Purchase Failed! | ErrorCode: 1 | MSG: UserCancelled"));
    buy();
    ASSERT_TRUE(g.f.Tap("failButton"));
    EXPECT_TRUE(g.f.log.Contains("Purchase Failed! | ErrorCode: 6"));
    buy();
    ASSERT_TRUE(g.f.Tap("buyButton"));
    EXPECT_EQ(granted, std::vector<ProductEnum>{ProductEnum::SpecialOffer2});
    // The consumption reaches the market a moment later, as over the network.
    g.f.Advance(1.0 / 60);
    EXPECT_EQ(g.sandbox.Unconsumed().size(), 1u);
    g.f.Advance(SandboxBilling::kConsumeDelay);
    EXPECT_TRUE(g.sandbox.Unconsumed().empty());
}

// The requester's popup closed before the answer and the game had not said how to grant on its
// own: the purchase waits with the market, comes back after a restart and is granted once.
TEST(SandboxBillingTest, APurchaseNobodyClaimedIsGrantedOnceAfterARestart) {
    SandboxGame g(SandboxBilling::Mode::Success);
    ASSERT_TRUE(g.f.Boot());
    // No one to pay it, not even the shop: the purchase waits at the market.
    g.Iab().SetGrantForUnclaimed(nullptr);
    g.f.Advance(1.6);
    bool requesterPaid = false;
    g.Iab().Purchase([&](ProductEnum) { requesterPaid = true; }, ProductEnum::Package3);
    g.Iab().ForgetRequester();
    g.f.Advance(0.5);
    EXPECT_FALSE(requesterPaid);
    ASSERT_EQ(g.sandbox.Unconsumed().size(), 1u);

    std::vector<ProductEnum> granted;
    g.unclaimed = [&](ProductEnum p) { granted.push_back(p); };
    // The second boot shows that the grant consumed the purchase; otherwise it would be granted
    // again and the list would hold two entries.
    for (int boot = 0; boot < 2; ++boot) {
        ASSERT_TRUE(g.Boot());
        g.f.Advance(2.0);
    }
    EXPECT_EQ(granted, std::vector<ProductEnum>{ProductEnum::Package3});
    EXPECT_TRUE(g.sandbox.Unconsumed().empty());
    EXPECT_TRUE(g.f.app->Prefs().FirstPurchase());
}

// The game's own grant of an unclaimed purchase is the shop's: its gems come once.
TEST(SandboxBillingTest, TheShopPaysAPurchaseWhoseRequesterIsGone) {
    SandboxGame g(SandboxBilling::Mode::Success);
    ASSERT_TRUE(g.f.Boot());
    g.f.Advance(1.6);
    const int gems = g.f.app->Context().wallet.Gems();
    // The requester's callback does nothing and is forgotten anyway, so the 1200 gems have to come
    // from the shop's grant.
    g.Iab().Purchase([](ProductEnum) {}, ProductEnum::Package3);
    g.Iab().ForgetRequester();
    g.f.Advance(0.5);
    EXPECT_EQ(g.f.app->Context().wallet.Gems(), gems + 1200);
    ASSERT_TRUE(g.f.Boot());
    g.f.Advance(2.0);
    EXPECT_EQ(g.f.app->Context().wallet.Gems(), gems + 1200) << "and only once";
}

}  // namespace
}  // namespace bv
