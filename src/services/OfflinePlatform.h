#pragma once

#include "platform/AdNetwork.h"
#include "platform/Billing.h"

namespace bv {

// What the game uses when its host hands it no billing service or ad network (the benchmarks, most
// tests): a market that never connects and a network that never fills.
class OfflineBilling final : public BillingService {
  public:
    void Connect(BillingListener&, const ServiceHost&) override {}
    void Disconnect() override {}
    void Purchase(const PurchaseRequest&) override {}
    void Consume(const PurchaseRecord&) override {}
};

class OfflineAdNetwork final : public AdNetwork {
  public:
    void Initialize(const ServiceHost&, std::function<void()>) override {}
    void Shutdown() override {}
    void Load(const std::string&, AdLoadCallbacks) override {}
    bool IsLoaded() const override { return false; }
    void Show(AdShowCallbacks callbacks) override {
        if (callbacks.failedToShow) callbacks.failedToShow("no ad network");
    }
};

}  // namespace bv
