#pragma once

#include <optional>
#include <string>
#include <vector>

#include "persistence/MarketConstants.h"
#include "platform/Billing.h"
#include "platform/Routine.h"

namespace bv {

class Popup;
class Settings;

// The desktop's stand-in for a market's billing service. It connects after 1.5 s of game time,
// lists the 19 products at local prices (toman for the Iranian markets, plain amounts for the
// payment gateway, which charges the listed price, dollars for Google_International) and answers a
// purchase through its own confirm sheet (layouts/popups/BillingSandboxSheet.json) or, for tests and
// the bot, by itself. Like a real market it keeps every purchase it reported until it is consumed,
// and delivers those again at the next connection, so a game closed between the purchase and the
// grant gets it when it comes back. Given a ledger file it keeps them there too, as a market's
// server does, so a game killed outright finds them again at its next start. A consumption reaches
// the market kConsumeDelay seconds after the game asks, as over the network.
class SandboxBilling final : public BillingService {
  public:
    // BILLING_SANDBOX: ask (the player answers on the sheet), success, fail, cancel, offline (never
    // connects).
    enum class Mode { Ask, Success, Fail, Cancel, Offline };
    static constexpr const char* kSheet = "BillingSandboxSheet";
    static constexpr double kConnectDelay = 1.5;
    static constexpr double kConsumeDelay = 0.5;

    // An empty ledger path keeps the purchases in memory only.
    SandboxBilling(Mode mode, MarketName market, std::string ledgerPath = {});
    ~SandboxBilling() override { Disconnect(); }
    static std::optional<Mode> ParseMode(const std::string& text);
    // The setting's mode; an unknown one (KnownSettings already warned of it) asks.
    static Mode ModeFromSettings(const Settings& settings);

    void Connect(BillingListener& listener, const ServiceHost& host) override;
    void Disconnect() override;
    void Purchase(const PurchaseRequest& request) override;
    void Consume(const PurchaseRecord& purchase) override;

    // The list as the market would deliver it in that language ("en" or "fa").
    static std::vector<BillingProduct> ProductList(MarketName market, const std::string& language);
    // The market's own title of a product, in that language.
    static std::string ProductTitle(int productIndex, const std::string& language);

    void SetMode(Mode mode) { mode_ = mode; }
    const std::vector<PurchaseRecord>& Unconsumed() const { return unconsumed_; }

  private:
    Routine ConnectLater();
    Routine AnswerLater(Mode answer, PurchaseRequest request);
    Routine ConsumeLater(PurchaseRecord purchase);
    void Forget(const std::string& token);
    void LoadLedger();
    void SaveLedger() const;
    void Answer(Mode answer, const PurchaseRequest& request);
    void ShowSheet(const PurchaseRequest& request);
    void BindSheet(Popup& sheet);

    Mode mode_;
    MarketName market_;
    BillingListener* listener_ = nullptr;
    std::optional<ServiceHost> host_;
    bool connected_ = false;
    std::string ledgerPath_;
    std::vector<PurchaseRecord> unconsumed_;
    // Consumptions on their way to the market; a disconnect delivers them at once.
    std::vector<PurchaseRecord> consuming_;
    std::optional<PurchaseRequest> asking_;
    const void* boundSheet_ = nullptr;
};

}  // namespace bv
