#pragma once

#include <string>
#include <vector>

#include "platform/ServiceHost.h"

namespace bv {

// One entry of the market's product list, as its billing service delivers it.
struct BillingProduct {
    std::string id;
    bool consumable = true;
    std::string price;       // the market's own text ("$0.99", "49,000 Toman", "16850")
    bool available = true;   // the market sells it now
};

// What the market hands back for a successful purchase. The token is what the market knows the
// purchase by; it is consumed once the goods are granted.
struct PurchaseRecord {
    std::string productId;
    std::string orderId;
    std::string token;
};

struct BillingError {
    int code = 0;
    std::string message;
};

// A purchase as the markets ask for it: the market with an index-based list takes the index, the
// id-based ones the id, and the payment gateway an amount and a description.
struct PurchaseRequest {
    int productIndex = 0;
    std::string productId;
    long long amount = 0;
    std::string description;
};

// The billing service's answers. They all arrive on the main loop, inside a frame.
class BillingListener {
  public:
    virtual ~BillingListener() = default;
    virtual void OnBillingConnected(const std::vector<BillingProduct>& products) = 0;
    virtual void OnBillingConnectFailed(const BillingError& error) = 0;
    // The market's purchase screen is up (the payment gateway reports it; others may not).
    virtual void OnPurchaseStarted() {}
    virtual void OnPurchaseFailedToStart(const BillingError& error) = 0;
    // Also delivered again, after a connection, for every purchase that was reported but never
    // consumed (the game was closed before it could grant it).
    virtual void OnPurchased(const PurchaseRecord& purchase) = 0;
    virtual void OnPurchaseFailed(const BillingError& error) = 0;
    virtual void OnPurchaseCancelled() = 0;
};

// A market's billing service: Bazaar, Myket, the Zarinpal gateway and Google Play on a phone, the
// sandbox on the desktop.
class BillingService {
  public:
    virtual ~BillingService() = default;
    // Starts connecting; the listener hears OnBillingConnected (with the product list) or
    // OnBillingConnectFailed, possibly much later or never.
    virtual void Connect(BillingListener& listener, const ServiceHost& host) = 0;
    // Forgets the listener and the host: nothing is heard after this. Purchases not yet consumed
    // stay with the market.
    virtual void Disconnect() = 0;
    virtual void Purchase(const PurchaseRequest& request) = 0;
    // The goods are granted: the market may sell the product again and never redelivers this one.
    virtual void Consume(const PurchaseRecord& purchase) = 0;
};

}  // namespace bv
