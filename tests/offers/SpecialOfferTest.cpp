#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cards/ChestManager.h"
#include "offers/OffersFixture.h"
#include "offers/SpecialOffer.h"
#include "offers/SpecialOfferPopup.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/JsonInput.h"
#include "services/IABManager.h"
#include "shop/ShopManager.h"

namespace bv {
namespace {

using testing::OffersFixture;

class SpecialOfferTest : public ::testing::Test {
  protected:
    void Start(int level) {
        game = std::make_unique<OffersFixture>(level);
        ASSERT_TRUE(game->Boot()) << game->bootError;
        game->Advance(0.1);
    }
    SpecialOfferManager& Offers() { return game->Offers(); }
    const SpecialOffer& Offer(int id) { return *Offers().Find(id); }
    Node* Box(int id) {
        Node* body = game->app->Scene()->shop.SpecialOfferBody();
        Node* box = body ? body->Find("specialOfferBox" + std::to_string(id)) : nullptr;
        return box && box->ActiveSelf() && !box->IsDestroyed() ? box : nullptr;
    }
    std::string IconText() {
        Node* n = game->Find("specialOfferTimer");
        return n && n->text ? n->text->text : "";
    }
    nlohmann::json Stored() {
        return nlohmann::json::parse(*game->storage.keyed.Get(SpecialOfferManager::kStoreKey));
    }
    int LogLines(const std::string& fragment) {
        int n = 0;
        for (const auto& line : game->log.Lines()) n += line.text.find(fragment) != std::string::npos;
        return n;
    }
    // The popup's buy button, as the player taps it.
    void Buy() { game->Click(SpecialOfferManager::kPopup, SpecialOfferPopup::kBuyButton); }

    std::unique_ptr<OffersFixture> game;
};

TEST_F(SpecialOfferTest, NothingStartsBeforeLevel22) {
    Start(21);
    ASSERT_EQ(Offers().specialOfferList.size(), 8u);
    for (const SpecialOffer& o : Offers().specialOfferList) EXPECT_FALSE(o.Started) << o.ID;
    EXPECT_FALSE(Offers().IconShown());
    EXPECT_FALSE(game->Queued(SpecialOfferManager::kPopup));
}

TEST_F(SpecialOfferTest, StarterPackStartsAtLevel22WithPopupBoxAndA48HourCountdown) {
    Start(22);
    const SpecialOffer& pack = Offer(1);
    EXPECT_TRUE(pack.Started);
    EXPECT_EQ(pack.EndTimestamp, game->Now() + 172800 - 0);  // started at the scene's start
    EXPECT_TRUE(game->Visible(SpecialOfferManager::kPopup));
    EXPECT_NE(Box(1), nullptr);
    EXPECT_TRUE(Offers().IconShown());
    EXPECT_EQ(game->DesignEvents("StarterPack:Start"), 1);
    // The first pass of the tick showed the full time, one second more than is left.
    EXPECT_EQ(IconText(), "48:00:01");
    game->Advance(2);
    EXPECT_EQ(IconText(), "47:59:59");
    // Stored at once: a restart finds it running and does not start it again.
    EXPECT_TRUE(Stored()[0]["Started"].get<bool>());
    ASSERT_TRUE(game->Boot());
    game->Advance(0.1);
    EXPECT_EQ(game->DesignEvents("StarterPack:Start"), 1);
    EXPECT_NE(Box(1), nullptr);
    // The popup shows once per run of the app; a new run shows it again from the running list.
    EXPECT_TRUE(game->Visible(SpecialOfferManager::kPopup));
}

TEST_F(SpecialOfferTest, ANewAreaStartsItsOfferOnItsSecondLevel) {
    Start(51);  // area 2, its first level
    EXPECT_EQ(game->Game().currentArea, 2);
    EXPECT_FALSE(Offer(2).Started);
    game->Game().SetCurrentLevelNumber(52);
    game->Game().InitLevel();
    EXPECT_TRUE(Offer(2).Started);
    EXPECT_FALSE(Offer(3).Started);
    EXPECT_EQ(game->DesignEvents("NewArea:Start"), 1);
}

TEST_F(SpecialOfferTest, AfterAFirstPurchaseNothingStartsButARunningOfferKeepsItsBox) {
    Start(22);
    game->Prefs().SetFirstPurchase(true);
    ASSERT_TRUE(game->Boot());
    game->Advance(1.1);
    EXPECT_FALSE(Offers().IconShown());
    EXPECT_NE(Box(1), nullptr);
    game->Game().SetCurrentLevelNumber(52);
    game->Game().InitLevel();
    EXPECT_FALSE(Offer(2).Started);
}

TEST_F(SpecialOfferTest, BuyingGrantsTheBundleOnceAndEndsTheOffer) {
    Start(22);
    const int energy = game->Purse().Energy();
    Buy();
    ASSERT_EQ(game->market.requests.size(), 1u);
    EXPECT_EQ(game->market.requests.back().productIndex, static_cast<int>(ProductEnum::StarterPack2));
    game->market.Pay("t1");
    // 360 gems and 2000 energy; the Power chest is paid with gems handed over for it just before, so
    // the balance keeps the 360 (whatever the chest itself deals on top).
    EXPECT_EQ(game->Resource("Source", "Gem", "SpecialOffer"), 360);
    EXPECT_EQ(game->Resource("Source", "Energy", "SpecialOffer"), 2000);
    EXPECT_EQ(game->Resource("Source", "Gem", "SpecialOffer_PowerChest"), game->Prefs().PowerChestCost());
    EXPECT_EQ(game->Resource("Sink", "Gem", "Power"), game->Prefs().PowerChestCost());
    EXPECT_GE(game->Prefs().EnergyAmount(), energy + 2000);
    EXPECT_EQ(game->app->Scene()->chests.CurrentChest(), ChestType::Power);
    const int gems = game->Purse().Gems();
    EXPECT_EQ(Offer(1).EndTimestamp, 0);
    EXPECT_EQ(Stored()[0]["EndTimestamp"], 0);
    EXPECT_FALSE(game->Visible(SpecialOfferManager::kPopup));
    EXPECT_EQ(Box(1), nullptr);
    EXPECT_EQ(game->DesignEvents("StarterPack:Bought"), 1);
    // The market says it again (same purchase), and then sells it once more: nothing more is given.
    game->market.Pay("t1");
    game->market.Pay("t2");
    EXPECT_EQ(game->Purse().Gems(), gems);
    EXPECT_EQ(game->Resource("Source", "Gem", "SpecialOffer"), 360);
    EXPECT_EQ(game->DesignEvents("StarterPack:Bought"), 1);
    // The icon finds no other offer running and goes.
    game->Advance(1.1);
    EXPECT_FALSE(Offers().IconShown());
}

TEST_F(SpecialOfferTest, APaymentAfterThePopupClosedIsStillGranted) {
    Start(22);
    Buy();
    game->app->Popups().Hide(SpecialOfferManager::kPopup);
    game->market.Pay("late");
    EXPECT_TRUE(Offer(1).Bought());
    EXPECT_EQ(game->Resource("Source", "Energy", "SpecialOffer"), 2000);
}

TEST_F(SpecialOfferTest, APaymentTheMarketDeliversAfterARestartGoesToTheRunningOffer) {
    Start(52);  // area 2's offer runs
    ASSERT_TRUE(Offer(2).Started);
    Offers().PurchaseOffer(2);
    ASSERT_EQ(game->market.requests.back().productId, "specialoffer4");
    // The game closes before the market answers; the market delivers it at the next connection.
    game->market.unconsumed.push_back({"specialoffer4", "order-after", "after"});
    ASSERT_TRUE(game->Boot());
    game->Advance(0.1);
    game->market.Redeliver();
    EXPECT_TRUE(Offer(2).Bought());
    EXPECT_EQ(game->Resource("Source", "Gem", "SpecialOffer"), 2500);
    game->Advance(0.05);  // consumed once the grant is committed
    EXPECT_EQ(game->market.consumed, std::vector<std::string>{"after"});
}

TEST_F(SpecialOfferTest, TwoRunningOffersTheIconCountsTheOneThatEndsFirst) {
    Start(22);
    game->clock.AdvanceSeconds(3600);
    game->Game().SetCurrentLevelNumber(52);
    game->Game().InitLevel();
    game->Advance(1.1);
    // The starter pack began an hour earlier, so it is the one counted.
    EXPECT_EQ(IconText(), "47:00:00");
    game->clock.AdvanceSeconds(47 * 3600);
    game->Advance(2.1);
    // The pack has run out: the icon takes up the hour left of area 2's offer.
    EXPECT_EQ(IconText().substr(0, 5), "00:59");
    EXPECT_TRUE(Offers().IconShown());
    EXPECT_EQ(Box(1), nullptr);
}

// What the store held, and what the manager makes of it; each damaged record is logged.
TEST_F(SpecialOfferTest, DamagedRecordsFallBack) {
    Start(22);
    const std::int64_t now = game->clock.NowUtcSeconds();
    nlohmann::json good = Stored();
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> damage;
        std::function<void(SpecialOfferManager&)> check;
    };
    const Case cases[] = {
        {"a started flag of another type: the game's own offer 1, not started",
         [](nlohmann::json& l) { l[0]["Started"] = "yes"; },
         [](SpecialOfferManager& m) {
             // ... and the level screen, still at level 22, starts it again.
             EXPECT_TRUE(m.Find(1)->Started);
             EXPECT_EQ(m.specialOfferList.size(), 8u);
         }},
        {"an end ten years away: it keeps at most its 48 hours",
         [now](nlohmann::json& l) { l[0]["EndTimestamp"] = now + 315576000; },
         [now](SpecialOfferManager& m) { EXPECT_LE(m.Find(1)->EndTimestamp, now + 172800 + 5); }},
        {"an ID past the table: left out", [](nlohmann::json& l) { l[1]["ID"] = 99; },
         [](SpecialOfferManager& m) { EXPECT_EQ(m.specialOfferList.size(), 8u - 1); }},
        {"three items and two counts: offer 3 starts over",
         [](nlohmann::json& l) {
             l[2]["ItemsCount"] = {1, 2};
         },
         [](SpecialOfferManager& m) { EXPECT_EQ(m.Find(3)->ItemsCount.size(), 3u); }},
        {"a negative end", [](nlohmann::json& l) { l[0]["EndTimestamp"] = -5; },
         [](SpecialOfferManager& m) { EXPECT_GE(m.Find(1)->EndTimestamp, 0); }},
    };
    for (const Case& c : cases) {
        nlohmann::json list = good;
        c.damage(list);
        game->storage.keyed.Set(SpecialOfferManager::kStoreKey, list.dump());
        const int errors = LogLines("SpecialOffers: record");
        ASSERT_TRUE(game->Boot()) << c.what;
        game->Advance(0.1);
        EXPECT_EQ(LogLines("SpecialOffers: record"), errors + 1) << c.what;
        c.check(Offers());
    }
    // Not JSON at all: the list is made anew.
    game->storage.keyed.Set(SpecialOfferManager::kStoreKey, "{not json");
    const int errors = LogLines("SpecialOffers: is not a JSON list");
    ASSERT_TRUE(game->Boot());
    EXPECT_EQ(LogLines("SpecialOffers: is not a JSON list"), errors + 1);
    EXPECT_EQ(Offers().specialOfferList.size(), 8u);
}

TEST(SpecialOfferRecord, ReadsBackWhatItWrites) {
    std::vector<Product> products(kProductCount, Product{"id", ProductType::Consumable, "$9"});
    for (const SpecialOffer& o : DefaultSpecialOffers(products, MarketName::Bazaar)) {
        std::string why;
        auto back = SpecialOffer::FromJson(nlohmann::json::parse(o.ToJson().dump()), &why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(back->ToJson(), o.ToJson());
    }
    // The starter pack's old price is the market's; the Test market's is in dollars.
    EXPECT_EQ(DefaultSpecialOffers(products, MarketName::Test)[0].OriginalPrice, "$10");
    EXPECT_EQ(DefaultSpecialOffers({}, MarketName::Bazaar)[0].DiscountedPrice, "");
}

}  // namespace
}  // namespace bv
