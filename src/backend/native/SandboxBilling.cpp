/*
 * Acts as a small market whose record of paid purchases is unconsumed_, mirrored in the ledger
 * file. Connect waits, delivers the product list and then repeats the purchases still on record.
 * Purchase leads to Answer, either through the sheet or a frame later by routine, and a success is
 * recorded before the listener hears of it. Consume parks the purchase in consuming_ until the
 * delay is over, and Forget then strikes it from the record. A purchase the game never consumes
 * therefore returns at each later connection.
 */
#include "backend/native/SandboxBilling.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <utility>

#include <nlohmann/json.hpp>

#include "backend/native/SandboxText.h"
#include "platform/Localization.h"
#include "platform/Popups.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "services/ProductIds.h"

namespace bv {

namespace {

// Both prices of one product. The toman amount stays a number because the grouped text and the
// gateway's plain amount are both made from it.
struct SandboxPrice {
    long long toman;
    const char* dollars;
};
// In ProductEnum order. The discounted packages cost about half their full price.
constexpr SandboxPrice kPrices[kProductCount] = {
    {19000, "$0.99"},   {35000, "$1.99"},   {79000, "$3.99"},   {149000, "$7.99"},  {349000, "$17.99"},
    {690000, "$34.99"}, {29000, "$1.49"},   {49000, "$2.49"},   {69000, "$3.49"},   {99000, "$4.99"},
    {149000, "$7.49"},  {199000, "$9.99"},  {9500, "$0.49"},    {17500, "$0.99"},   {39000, "$1.99"},
    {74000, "$3.99"},   {174000, "$8.99"},  {345000, "$17.49"}, {29000, "$1.49"},
};

struct SandboxTitle {
    const char* en;
    const char* fa;
};
// Same order as kPrices: one product index reads both tables, so a product inserted in one must go
// to the same place in the other.
constexpr SandboxTitle kTitles[kProductCount] = {
    {"250 Gems", "۲۵۰ الماس"},
    {"500 Gems", "۵۰۰ الماس"},
    {"1,200 Gems", "۱,۲۰۰ الماس"},
    {"2,500 Gems", "۲,۵۰۰ الماس"},
    {"6,500 Gems", "۶,۵۰۰ الماس"},
    {"14,000 Gems", "۱۴,۰۰۰ الماس"},
    {"Starter Pack", "بسته شروع"},
    {"Special Offer 2", "پیشنهاد ویژه ۲"},
    {"Special Offer 3", "پیشنهاد ویژه ۳"},
    {"Special Offer 4", "پیشنهاد ویژه ۴"},
    {"Special Offer 5", "پیشنهاد ویژه ۵"},
    {"Special Offer 6", "پیشنهاد ویژه ۶"},
    {"250 Gems (discount)", "۲۵۰ الماس (تخفیف)"},
    {"500 Gems (discount)", "۵۰۰ الماس (تخفیف)"},
    {"1,200 Gems (discount)", "۱,۲۰۰ الماس (تخفیف)"},
    {"2,500 Gems (discount)", "۲,۵۰۰ الماس (تخفیف)"},
    {"6,500 Gems (discount)", "۶,۵۰۰ الماس (تخفیف)"},
    {"14,000 Gems (discount)", "۱۴,۰۰۰ الماس (تخفیف)"},
    {"Starter Pack", "بسته شروع"},
};

// The prefix followed by 16 hex digits, padded with zeros. The buffer has room for a prefix of up
// to 23 characters: 23 + 16 + the closing null = 40.
std::string FreshId(const char* prefix) {
    // Unique across runs: the game remembers the tokens it granted in the player's save.
    static std::mt19937_64 generator{std::random_device{}()};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%016llx", prefix, static_cast<unsigned long long>(generator()));
    return buf;
}

}  // namespace

SandboxBilling::SandboxBilling(Mode mode, MarketName market, std::string ledgerPath)
    : mode_(mode), market_(market), ledgerPath_(std::move(ledgerPath)) {
    LoadLedger();
}

// Runs from the constructor, so earlier purchases are known before the first connection. A missing
// file leaves the record empty, and so does text that does not parse: with exceptions off, the
// parser returns a discarded value, which is not an array. Entries without a token are passed
// over, since Forget finds purchases by token.
void SandboxBilling::LoadLedger() {
    if (ledgerPath_.empty()) return;
    std::ifstream in(ledgerPath_);
    if (!in) return;
    auto list = nlohmann::json::parse(in, nullptr, false);
    if (!list.is_array()) return;
    for (const auto& p : list)
        if (p.is_object() && p.value("token", "") != "")
            unconsumed_.push_back(
                PurchaseRecord{p.value("productId", ""), p.value("orderId", ""), p.value("token", "")});
}

// Written whole to a new file and renamed over the old one, so a kill leaves one or the other.
void SandboxBilling::SaveLedger() const {
    if (ledgerPath_.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : unconsumed_)
        list.push_back({{"productId", p.productId}, {"orderId", p.orderId}, {"token", p.token}});
    const std::string temp = ledgerPath_ + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << list.dump();
        // A failed write returns here, before the rename, and leaves the old ledger in place. On
        // success the end of the block closes the stream before the file is renamed.
        if (!out.flush()) return;
    }
    // With an error code the rename does not throw; if it fails, the record in memory still holds
    // for this run.
    std::error_code ec;
    std::filesystem::rename(temp, ledgerPath_, ec);
}

std::optional<SandboxBilling::Mode> SandboxBilling::ParseMode(const std::string& text) {
    if (text == "ask") return Mode::Ask;
    if (text == "success") return Mode::Success;
    if (text == "fail") return Mode::Fail;
    if (text == "cancel") return Mode::Cancel;
    if (text == "offline") return Mode::Offline;
    return std::nullopt;
}

SandboxBilling::Mode SandboxBilling::ModeFromSettings(const Settings& settings) {
    return ParseMode(settings.GetString("BILLING_SANDBOX")).value_or(Mode::Ask);
}

// The price text depends on the market first and on the language only for the toman markets. The
// first product reads "$0.99", "19000", "19,000 Toman" or, in "fa", the same grouped number in
// Persian digits.
std::vector<BillingProduct> SandboxBilling::ProductList(MarketName market, const std::string& language) {
    std::vector<BillingProduct> list;
    for (int i = 0; i < kProductCount; ++i) {
        const SandboxPrice& price = kPrices[i];
        std::string text;
        if (market == MarketName::Google_International)
            text = price.dollars;
        else if (market == MarketName::Google_ZP)
            text = std::to_string(price.toman);  // the gateway's list holds the amount it charges
        else if (language == "fa")
            text = PersianDigits(GroupDigits(price.toman, ",")) + " تومان";
        else
            text = GroupDigits(price.toman, ",") + " Toman";
        list.push_back(BillingProduct{GooglePlayProductId(static_cast<ProductEnum>(i)), true, text, true});
    }
    return list;
}

std::string SandboxBilling::ProductTitle(int productIndex, const std::string& language) {
    if (productIndex < 0 || productIndex >= kProductCount) return "";
    return language == "fa" ? kTitles[productIndex].fa : kTitles[productIndex].en;
}

void SandboxBilling::Connect(BillingListener& listener, const ServiceHost& host) {
    // Stops the routines of an earlier connection and settles its pending consumptions, so nothing
    // started for the old listener reaches the new one.
    Disconnect();
    listener_ = &listener;
    host_.emplace(host);
    // The listener and host stay set while connected_ stays false, so a purchase still gets an
    // answer: that the service is unavailable.
    if (mode_ == Mode::Offline) return;
    host_->world.Routines().Start(ConnectLater(), this);
}

Routine SandboxBilling::ConnectLater() {
    co_await Wait(kConnectDelay);
    if (!listener_ || !host_) co_return;
    connected_ = true;
    listener_->OnBillingConnected(ProductList(market_, host_->localization.Language()));
    // What was paid for but never consumed comes back, as a market delivers pending purchases.
    auto pending = unconsumed_;
    // The loop runs over a copy because the listener may consume or buy during the call, which
    // changes unconsumed_. listener_ is tested each time, as the call may also disconnect.
    for (const auto& purchase : pending)
        if (listener_) listener_->OnPurchased(purchase);
}

void SandboxBilling::Disconnect() {
    // What the game consumed went out before it closed.
    for (const auto& purchase : std::exchange(consuming_, {})) Forget(purchase.token);
    // Routines are stopped before the host goes, since they need it. A purchase still open on the
    // sheet is dropped without an answer.
    if (host_) {
        host_->world.Routines().StopAllOwnedBy(this);
        if (asking_ && host_->popups.IsVisible(kSheet)) host_->popups.Hide(kSheet);
    }
    host_.reset();
    listener_ = nullptr;
    connected_ = false;
    asking_.reset();
    boundSheet_ = nullptr;
}

void SandboxBilling::Purchase(const PurchaseRequest& request) {
    if (!listener_ || !host_) return;
    // Covers the wait before the connection as well as the offline mode.
    if (!connected_) {
        host_->world.Routines().Start(AnswerLater(Mode::Offline, request), this);
        return;
    }
    if (mode_ == Mode::Ask) {
        listener_->OnPurchaseStarted();
        ShowSheet(request);
        return;
    }
    // Answers come in a later frame, as a market's do.
    host_->world.Routines().Start(AnswerLater(mode_, request), this);
}

// The request is taken by value: the routine resumes a frame later, when the caller's object may
// be gone.
Routine SandboxBilling::AnswerLater(Mode answer, PurchaseRequest request) {
    co_await NextFrame();
    Answer(answer, request);
}

void SandboxBilling::Answer(Mode answer, const PurchaseRequest& request) {
    if (!listener_) return;
    switch (answer) {
        case Mode::Success: {
            PurchaseRecord purchase{request.productId, FreshId("SBX."), FreshId("sbx-")};
            unconsumed_.push_back(purchase);
            SaveLedger();  // the market has it before the game hears of it
            listener_->OnPurchased(purchase);
            break;
        }
        case Mode::Fail: listener_->OnPurchaseFailed(BillingError{6, "Payment declined"}); break;
        case Mode::Cancel: listener_->OnPurchaseCancelled(); break;
        case Mode::Offline:
        // Ask is here to complete the switch; the callers pass the sheet's answer or another mode
        // instead.
        case Mode::Ask: listener_->OnPurchaseFailedToStart(BillingError{3, "Billing service unavailable"}); break;
    }
}

void SandboxBilling::ShowSheet(const PurchaseRequest& request) {
    Popup* sheet = host_->popups.Get(kSheet);
    if (!sheet) {
        // The listener has already been told that the purchase started, so a missing sheet ends it
        // as cancelled instead of leaving it open.
        Answer(Mode::Cancel, request);
        return;
    }
    BindSheet(*sheet);
    asking_ = request;
    const std::string& language = host_->localization.Language();
    const auto list = ProductList(market_, language);
    // A negative index becomes a huge unsigned number, so the single test against the list size
    // below catches both ends and leaves the price empty. ProductTitle likewise gives an empty
    // title.
    const auto index = static_cast<std::size_t>(request.productIndex);
    sheet->SetLabel(0, MarketNameName(market_));
    sheet->SetLabel(1, ProductTitle(request.productIndex, language));
    sheet->SetLabel(2, index < list.size() ? list[index].price : "");
    host_->popups.Show(kSheet);
}

void SandboxBilling::BindSheet(Popup& sheet) {
    // A scene change builds the sheet anew; its buttons are bound once per build.
    if (boundSheet_ == sheet.root) return;
    boundSheet_ = sheet.root;
    // In the order of the sheet's buttons: 0 pays, 1 declines, 2 cancels.
    const Mode answers[] = {Mode::Success, Mode::Fail, Mode::Cancel};
    for (std::size_t i = 0; i < 3; ++i) {
        sheet.OnButton(i, [this, answer = answers[i]] {
            // A press with no purchase open does nothing. The request is copied and asking_
            // cleared before Answer, so a second press is ignored and the listener may start
            // another purchase from its callback.
            if (!asking_ || !host_) return;
            PurchaseRequest request = *asking_;
            asking_.reset();
            host_->popups.Hide(kSheet);
            Answer(answer, request);
        });
    }
}

void SandboxBilling::Consume(const PurchaseRecord& purchase) {
    // Without a host there is no world to run the delay in, so the purchase is struck off at once.
    if (!host_) {
        Forget(purchase.token);
        return;
    }
    // Listed here as well as in the routine, because Disconnect stops the routine and completes
    // the consumption from this list.
    consuming_.push_back(purchase);
    host_->world.Routines().Start(ConsumeLater(purchase), this);
}

Routine SandboxBilling::ConsumeLater(PurchaseRecord purchase) {
    co_await Wait(kConsumeDelay);
    std::erase_if(consuming_, [&](const PurchaseRecord& p) { return p.token == purchase.token; });
    Forget(purchase.token);
}

void SandboxBilling::Forget(const std::string& token) {
    // The ledger is rewritten only if something was removed; an unknown or already consumed token
    // leaves the file alone.
    if (std::erase_if(unconsumed_, [&](const PurchaseRecord& p) { return p.token == token; }) > 0)
        SaveLedger();
}

}  // namespace bv
