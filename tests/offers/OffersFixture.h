#pragma once

#include <string>
#include <vector>

#include "backend/native/SandboxBilling.h"
#include "context/LevelFlags.h"
#include "context/Wallet.h"
#include "offers/SpecialOfferManager.h"
#include "platform/Billing.h"
#include "platform/Popups.h"
#include "platform/Stores.h"
#include "ui/UiFixture.h"

namespace bv::testing {

// A market that is connected before the game asks (so the offer list is built at the scene's
// start), keeps every purchase request and pays only when the test says so.
class TestMarket final : public BillingService {
  public:
    explicit TestMarket(MarketName market) : products_(SandboxBilling::ProductList(market, "en")) {}
    void Connect(BillingListener& listener, const ServiceHost&) override {
        listener_ = &listener;
        listener.OnBillingConnected(products_);
    }
    // What a real market does a moment after connecting: purchases never consumed come again.
    void Redeliver() {
        for (auto copy = unconsumed; const auto& p : copy)
            if (listener_) listener_->OnPurchased(p);
    }
    void Disconnect() override { listener_ = nullptr; }
    void Purchase(const PurchaseRequest& request) override { requests.push_back(request); }
    void Consume(const PurchaseRecord& purchase) override {
        std::erase_if(unconsumed, [&](const PurchaseRecord& p) { return p.token == purchase.token; });
        consumed.push_back(purchase.token);
    }
    // The market reports the last request as paid, under `token`.
    void Pay(const std::string& token) {
        const PurchaseRequest& r = requests.back();
        const std::string id =
            r.productId.empty() ? products_[static_cast<std::size_t>(r.productIndex)].id : r.productId;
        PurchaseRecord record{id, "order-" + token, token};
        unconsumed.push_back(record);
        if (listener_) listener_->OnPurchased(record);
    }

    std::vector<PurchaseRequest> requests;
    std::vector<PurchaseRecord> unconsumed;
    std::vector<std::string> consumed;

  private:
    std::vector<BillingProduct> products_;
    BillingListener* listener_ = nullptr;
};

class OffersFixture : public UiFixture {
  public:
    explicit OffersFixture(int level) : UiFixture(level), market(MarketName::Google_International) {
        billing = &market;
    }
    // The game goes before the market it holds (the base would end it after this class's members).
    ~OffersFixture() { app.reset(); }
    SpecialOfferManager& Offers() { return app->Scene()->offers; }
    Wallet& Purse() { return app->Context().wallet; }
    LevelFlags& Flags() { return app->Context().levelFlags; }
    bool Visible(const std::string& popup) { return app->Popups().IsVisible(popup); }
    bool Queued(const std::string& popup) {
        for (const auto& name : app->Popups().Queue())
            if (name == popup) return true;
        return Visible(popup);
    }
    int DesignEvents(const std::string& name) {
        int n = 0;
        for (const auto& e : analytics.Events())
            if (e.value("kind", "") == "design" && e.value("name", "") == name) ++n;
        return n;
    }

    // The GameAnalytics resource events of that flow, currency and item id, added up.
    double Resource(const std::string& flow, const std::string& currency, const std::string& itemId) {
        double sum = 0;
        for (const auto& e : analytics.Events())
            if (e.value("service", "") == "GameAnalytics" && e.value("kind", "") == "resource" &&
                e.value("flow", "") == flow && e.value("currency", "") == currency &&
                e.value("itemId", "") == itemId)
                sum += e["amount"].get<double>();
        return sum;
    }

    TestMarket market;
};

}  // namespace bv::testing
