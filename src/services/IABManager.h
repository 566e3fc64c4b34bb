#pragma once

#include <functional>
#include <string>
#include <vector>

#include "types/ProductTypes.h"

namespace bv {

// One entry of the product list, as the market delivers it.
struct Product {
    std::string productId;
    ProductType type = ProductType::Consumable;
    std::string price;  // the market's text, shown unchanged
};

// The single purchase manager (process-wide, in the app context). It hides the build's market:
// it connects to the market's billing service, builds the product list indexed by ProductEnum, and
// turns a purchase request into the market's purchase. On success it calls the requester back,
// which grants the goods.
class IABManager {
  public:
    virtual ~IABManager() = default;

    // Set once the billing service is connected and the product list built.
    virtual bool IABInitialized() const = 0;
    // Index = ProductEnum value; empty until initialised.
    virtual const std::vector<Product>& Products() const = 0;
    // Starts a purchase; `successfulPurchaseEvent` receives the product once the market reports
    // success (one request at a time: a new one replaces the callback).
    virtual void Purchase(std::function<void(ProductEnum)> successfulPurchaseEvent, ProductEnum product) = 0;
};

}  // namespace bv
