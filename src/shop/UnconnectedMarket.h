#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Log.h"
#include "services/IABManager.h"

namespace bv {

// The purchase manager of a build whose market is not wired in: it never connects, so the shop
// shows its prices as waiting and sells nothing. A request is logged and never answered, as a
// market that never connected would leave it.
class UnconnectedMarket final : public IABManager {
  public:
    explicit UnconnectedMarket(Log& log) : log_(log) {}
    bool IABInitialized() const override { return false; }
    const std::vector<Product>& Products() const override { return products_; }
    void Purchase(std::function<void(ProductEnum)>, ProductEnum) override {
        log_.Info("Purchase: the market is not connected; nothing was bought");
    }

  private:
    Log& log_;
    std::vector<Product> products_;
};

// Keeps the scene's unconnected market alive as long as the shop that sells through it.
class MarketHolder final : public Component {
  public:
    explicit MarketHolder(Log& log) : market(log) {}
    UnconnectedMarket market;
};

}  // namespace bv
