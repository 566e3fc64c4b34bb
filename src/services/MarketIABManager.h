#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "persistence/MarketConstants.h"
#include "platform/Analytics.h"
#include "platform/Billing.h"
#include "services/GameAnalyticsManager.h"
#include "services/IABManager.h"
#include "services/MetrixManager.h"

namespace bv {

class KeyedStore;
class Log;
class PlayerPrefsManager;

// The purchase manager of every market: the build's MARKET_NAME picks the flow (Bazaar and Dev,
// Google_ZP's payment gateway, Myket, Google_International's Google Play; Test never connects) and
// the billing service carries it out. The log lines and design events name the market as its own
// SDK would, so a report from the field reads the same on every build.
//
// A product is granted once per purchase: the tokens of granted purchases are kept in the keyed
// store (written in the frame of the grant, so one commit holds both) and the purchase is consumed
// with the market only after that frame's commit. A success the market reports twice, or again
// after a crash between the grant and the consumption, is consumed and not granted again.
class MarketIABManager final : public IABManager, private BillingListener {
  public:
    static constexpr const char* kGrantedTokensKey = "GrantedPurchaseTokens";

    MarketIABManager(BillingService& billing, const ServiceHost& host, const BuildConstants& build, Log& log,
                     KeyedStore& store, PlayerPrefsManager& prefs, GameAnalyticsManager& gameAnalytics,
                     MetrixManager& metrix, AnalyticsSink& publisherRevenue);
    ~MarketIABManager() override;
    MarketIABManager(const MarketIABManager&) = delete;

    // Connects to the market's billing service (nothing in the Test market).
    void Start();

    bool IABInitialized() const override { return initialized_; }
    const std::vector<Product>& Products() const override { return products_; }
    void Purchase(std::function<void(ProductEnum)> successfulPurchaseEvent, ProductEnum product) override;
    void SetGrantForUnclaimed(std::function<void(ProductEnum)> grant) override { unclaimedGrant_ = std::move(grant); }
    void ForgetRequester() override;

    // The current level, as the purchase events report it.
    std::function<int()> levelNumber = [] { return 0; };
    // Whether everything written so far is on the disk. While it is not (a commit failed: the disk
    // is full), no purchase is consumed with the market, which then keeps it and delivers it again
    // after a crash; the next commit that succeeds lets them all go.
    std::function<bool()> everythingSaved = [] { return true; };

  private:
    void OnBillingConnected(const std::vector<BillingProduct>& products) override;
    void OnBillingConnectFailed(const BillingError& error) override;
    void OnPurchaseStarted() override;
    void OnPurchaseFailedToStart(const BillingError& error) override;
    void OnPurchased(const PurchaseRecord& purchase) override;
    void OnPurchaseFailed(const BillingError& error) override;
    void OnPurchaseCancelled() override;

    void OnIABInitialized(const std::vector<BillingProduct>& products);
    void OnSuccessfulPurchase(int productIndex, const PurchaseRecord& purchase);
    void SendPurchaseAnalytics(int productIndex, const PurchaseRecord& purchase);
    void BuyProductID(ProductEnum product);
    const BillingProduct* StoreProduct(const std::string& id) const;
    bool Granted(const std::string& token) const;
    void RememberGranted(const std::string& token);
    void ConsumeAfterCommit(const PurchaseRecord& purchase);
    std::string Level() const { return std::to_string(levelNumber()); }

    BillingService& billing_;
    ServiceHost host_;
    const BuildConstants& build_;
    Log& log_;
    KeyedStore& store_;
    PlayerPrefsManager& prefs_;
    GameAnalyticsManager& gameAnalytics_;
    MetrixManager& metrix_;
    AnalyticsSink& publisherRevenue_;

    bool connecting_ = false;
    bool initialized_ = false;
    std::vector<Product> products_;
    std::vector<BillingProduct> storeProducts_;  // the market's list as delivered (Google Play's lookups)
    std::function<void(ProductEnum)> successfulPurchaseEvent_;
    std::optional<ProductEnum> requested_;
    std::function<void(ProductEnum)> unclaimedGrant_;
    std::vector<PurchaseRecord> toConsume_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace bv
