/*
 * Carries a purchase from the request to the market's billing service and back to the grant, the
 * reports and the consumption. The service answers through the On... methods, which branch on the
 * build's market. Purchase stores one requester, and OnSuccessfulPurchase hands the goods to it or
 * to unclaimedGrant_. A purchase's key is recorded before its grant, and the purchase is then
 * queued; the end-of-frame hook consumes it once everything is saved. If the game closes in
 * between, the recorded key keeps a repeated report from granting twice.
 */
#include "services/MarketIABManager.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "persistence/PlayerPrefsManager.h"
#include "platform/Log.h"
#include "platform/Stores.h"
#include "platform/World.h"
#include "services/ProductIds.h"

namespace bv {

namespace {

// The whole text as a number, else nothing: a price with a currency sign or digit groups is no
// amount the reports can add up.
template <class T>
std::optional<T> PlainNumber(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, value);
    // "1200" gives 1200, while "1,200" stops at the comma and gives nothing, as does a value too
    // large for T. A leading minus is accepted; a leading plus or space is not.
    if (text.empty() || ec != std::errc() || at != end) return std::nullopt;
    return value;
}

// The markets without a cancel event of their own report a purchase the player backed out of as
// failed, as their SDKs do.
const BillingError kUserCancelled{1, "UserCancelled"};

}  // namespace

MarketIABManager::MarketIABManager(BillingService& billing, const ServiceHost& host, const BuildConstants& build,
                                   Log& log, KeyedStore& store, PlayerPrefsManager& prefs,
                                   GameAnalyticsManager& gameAnalytics, MetrixManager& metrix,
                                   AnalyticsSink& publisherRevenue)
    : billing_(billing),
      host_(host),
      build_(build),
      log_(log),
      store_(store),
      prefs_(prefs),
      gameAnalytics_(gameAnalytics),
      metrix_(metrix),
      publisherRevenue_(publisherRevenue) {
    // Runs after the storage's own end-of-frame commit (hooked when the world was made), so a
    // purchase is consumed with the market only once its grant is on the disk.
    std::weak_ptr<bool> alive = alive_;
    // The world may still hold this hook after the manager is gone, so the weak pointer is tested
    // before any member is read.
    host_.world.endOfFrame.push_back([this, alive] {
        // An unsaved state leaves the queue as it is, and the hook tries again at the end of the
        // next frame.
        if (alive.expired() || toConsume_.empty() || !everythingSaved()) return;
        // The queue is emptied before the loop, so a purchase queued while Consume runs joins a
        // fresh list instead of changing the one being walked.
        auto batch = std::move(toConsume_);
        toConsume_.clear();
        for (const auto& purchase : batch) billing_.Consume(purchase);
    });
}

MarketIABManager::~MarketIABManager() {
    // Expires the weak pointer held by the end-of-frame hook, which does nothing from then on.
    alive_.reset();
    billing_.Disconnect();
}

void MarketIABManager::Start() {
    // Repeated calls do nothing while a connection is pending or made, so BuyProductID can call
    // Start freely. The Test market never connects.
    if (build_.MARKET_NAME == MarketName::Test || connecting_ || initialized_) return;
    // Set before Connect, which may answer inside the call: set afterwards, it would overwrite the
    // cleared flag and block later attempts.
    connecting_ = true;
    billing_.Connect(*this, host_);
}

void MarketIABManager::OnBillingConnected(const std::vector<BillingProduct>& products) {
    connecting_ = false;
    switch (build_.MARKET_NAME) {
        case MarketName::Bazaar:
        case MarketName::Dev: log_.Info("Bazaar: Successfull IAB Initialize"); break;
        case MarketName::Myket: log_.Info("Myket: Successfull IAB Initialize"); break;
        case MarketName::Google_ZP: log_.Info("Zarinpal: Store initialized"); break;
        case MarketName::Google_International: log_.Info("OnInitialized: PASS"); break;
        case MarketName::Test: return;
    }
    OnIABInitialized(products);
}

void MarketIABManager::OnIABInitialized(const std::vector<BillingProduct>& products) {
    // Must come before the list is built, because StoreProduct searches this copy.
    storeProducts_ = products;
    products_.clear();
    // This list has one entry for each ProductEnum value, in enum order, even when the store does
    // not offer the product; its price is then empty.
    if (build_.MARKET_NAME == MarketName::Google_International) {
        // Built from our own ids, with the store's localised price of each.
        for (int i = 0; i < kProductCount; ++i) {
            std::string id = GooglePlayProductId(static_cast<ProductEnum>(i));
            const BillingProduct* offered = StoreProduct(id);
            products_.push_back(Product{id, ProductType::Consumable, offered ? offered->price : std::string()});
        }
    } else {
        // Keeps the market's order. Purchase and OnPurchased use the position in this list as the
        // ProductEnum value, so sorting or filtering here would sell and grant the wrong goods.
        for (const auto& p : products)
            products_.push_back(
                Product{p.id, p.consumable ? ProductType::Consumable : ProductType::NonConsumable, p.price});
    }
    initialized_ = true;
    log_.Info("Vornhalt: IAB Initialized");
}

void MarketIABManager::OnBillingConnectFailed(const BillingError& error) {
    // Lets a later Start try again; nothing here reconnects by itself.
    connecting_ = false;
    switch (build_.MARKET_NAME) {
        case MarketName::Bazaar:
        case MarketName::Dev:
            log_.Info("Bazaar: Failed to initialize IAB | ErrorCode: " + std::to_string(error.code) +
                      " | MSG: " + error.message);
            break;
        case MarketName::Myket: log_.Info("Myket: Failed to initialize IAB | MSG: " + error.message); break;
        case MarketName::Google_ZP: log_.Error("Zarinpal: InitFailed" + error.message); break;
        case MarketName::Google_International:
            log_.Info("OnInitializeFailed InitializationFailureReason:" + error.message);
            break;
        case MarketName::Test: break;
    }
}

void MarketIABManager::Purchase(std::function<void(ProductEnum)> successfulPurchaseEvent, ProductEnum product) {
    // The requester is stored before the market is called, so an answer that arrives during the
    // call already finds it.
    successfulPurchaseEvent_ = std::move(successfulPurchaseEvent);
    requested_ = product;
    const int index = static_cast<int>(product);
    // False while the list is empty, before the connection, or when the list is shorter than the
    // enum; the id then comes from the Google Play table.
    const bool listed = index >= 0 && index < static_cast<int>(products_.size());
    const std::string listedId = listed ? products_[static_cast<std::size_t>(index)].productId : GooglePlayProductId(product);
    switch (build_.MARKET_NAME) {
        case MarketName::Bazaar:
        case MarketName::Dev:
        case MarketName::Myket: billing_.Purchase(PurchaseRequest{index, listedId, 0, {}}); break;
        // The index travels as the product id: product 3 is sent as "3", and OnPurchased turns
        // that text back into 3. Changing the format here means changing it there.
        case MarketName::Google_ZP: {
            // The gateway charges the configured price and knows the product by its index.
            long long amount =
                listed ? PlainNumber<long long>(products_[static_cast<std::size_t>(index)].price).value_or(0) : 0;
            billing_.Purchase(
                PurchaseRequest{index, std::to_string(index), amount, "بسته قیمتی " + std::to_string(amount)});
            break;
        }
        case MarketName::Google_International: BuyProductID(product); break;
        case MarketName::Test: break;
    }
}

void MarketIABManager::BuyProductID(ProductEnum product) {
    std::string id = GooglePlayProductId(product);
    // Only the connection is started. This purchase is not resumed once it is made, so the player
    // has to ask again.
    if (!initialized_) {
        Start();
        return;
    }
    const BillingProduct* offered = StoreProduct(id);
    if (!offered || !offered->available) {
        log_.Info("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
        return;
    }
    log_.Info("Purchasing product asychronously: '" + id + "'");
    billing_.Purchase(PurchaseRequest{static_cast<int>(product), id, 0, {}});
}

// The pointer leads into storeProducts_ and holds only until the next OnIABInitialized replaces
// that list. Null means the store did not list the id.
const BillingProduct* MarketIABManager::StoreProduct(const std::string& id) const {
    for (const auto& p : storeProducts_)
        if (p.id == id) return &p;
    return nullptr;
}

// Callback and product form a pair and are cleared together. This happens when a grant is claimed;
// the failure handlers leave them alone, and the Google Play one still reads requested_ for its
// log line.
void MarketIABManager::ForgetRequester() {
    successfulPurchaseEvent_ = nullptr;
    requested_.reset();
}

void MarketIABManager::OnPurchaseStarted() {
    if (build_.MARKET_NAME == MarketName::Google_ZP) log_.Info("Zarinpal: Purchase started");
}

void MarketIABManager::OnPurchaseFailedToStart(const BillingError& error) {
    // This market's failed start is only logged and sends no analytics event; for the others it
    // counts as an ordinary failed purchase.
    if (build_.MARKET_NAME == MarketName::Google_ZP) {
        log_.Error("Zarinpal: Purchase failed to start : " + error.message);
        return;
    }
    OnPurchaseFailed(error);
}

// The level reaches the reports in two ways: the first two cases send it as the event's value, the
// next two append it to the event's name.
void MarketIABManager::OnPurchaseFailed(const BillingError& error) {
    switch (build_.MARKET_NAME) {
        case MarketName::Bazaar:
        case MarketName::Dev:
            log_.Info("Purchase Failed! | ErrorCode: " + std::to_string(error.code) + " | MSG: " + error.message);
            gameAnalytics_.NewDesignEvent("BazaarPurchaseFailed:" + std::to_string(error.code) + ":" + error.message,
                                          levelNumber());
            break;
        case MarketName::Myket:
            log_.Info("Purchase Failed! | MSG: " + error.message);
            gameAnalytics_.NewDesignEvent("MyketPurchaseFailed:" + error.message, levelNumber());
            break;
        case MarketName::Google_ZP:
            log_.Error("Zarinpal: Purchase failed");
            gameAnalytics_.NewDesignEvent("ZarinpalPurchaseFailed:" + Level());
            break;
        case MarketName::Google_International: {
            // requested_ is empty before the first request and after a claimed grant, so the id
            // may be blank.
            std::string id = requested_ ? GooglePlayProductId(*requested_) : "";
            log_.Info("OnPurchaseFailed: FAIL. Product: '" + id + "', PurchaseFailureReason: " + error.message);
            gameAnalytics_.NewDesignEvent("GooglePlayPurchaseFailed:" + Level());
            break;
        }
        case MarketName::Test: break;
    }
}

void MarketIABManager::OnPurchaseCancelled() {
    if (build_.MARKET_NAME != MarketName::Google_ZP) {
        // The shared path puts the code and text into the event name, so a Bazaar cancel is
        // reported as "BazaarPurchaseFailed:1:UserCancelled".
        OnPurchaseFailed(kUserCancelled);
        return;
    }
    log_.Info("Zarinpal: Purchase canceled by user");
    gameAnalytics_.NewDesignEvent("ZarinpalPurchaseCanceledByUser:" + Level());
}

void MarketIABManager::OnPurchased(const PurchaseRecord& purchase) {
    // Finds the product by its position in the market's list, which doubles as its ProductEnum
    // value. -1 means not listed, and OnSuccessfulPurchase refuses it.
    auto listedIndex = [&]() -> int {
        for (std::size_t i = 0; i < products_.size(); ++i)
            if (products_[i].productId == purchase.productId) return static_cast<int>(i);
        return -1;
    };
    int index = -1;
    switch (build_.MARKET_NAME) {
        case MarketName::Bazaar:
        case MarketName::Dev:
            index = listedIndex();
            OnSuccessfulPurchase(index, purchase);
            log_.Info("Bazaar: Successfull Purchase. ProductIndex: " + std::to_string(index) +
                      " | ProductID: " + purchase.productId);
            break;
        case MarketName::Myket:
            index = listedIndex();
            OnSuccessfulPurchase(index, purchase);
            log_.Info("Myket: Successfull Purchase. ProductIndex: " + std::to_string(index) +
                      " | ProductID: " + purchase.productId);
            break;
        case MarketName::Google_ZP:
            // Reverses the id that Purchase sent: "3" becomes 3, and text that is no plain number
            // becomes -1 and is refused.
            index = PlainNumber<int>(purchase.productId).value_or(-1);
            OnSuccessfulPurchase(index, purchase);
            log_.Info("Zarinpal: Purchase success : productID : " + purchase.productId +
                      " , authority : " + purchase.token + " ");
            break;
        case MarketName::Google_International:
            index = static_cast<int>(ProductForGooglePlayId(purchase.productId).value_or(ProductEnum::Package1));
            OnSuccessfulPurchase(index, purchase);
            break;
        case MarketName::Test: break;
    }
}

void MarketIABManager::OnSuccessfulPurchase(int productIndex, const PurchaseRecord& purchase) {
    // Guards the cast to ProductEnum below. The limit is the enum's size and not the length of
    // products_, so the price lookup in SendPurchaseAnalytics makes its own check.
    if (productIndex < 0 || productIndex >= kProductCount) {
        log_.Error("Purchase of an unknown product '" + purchase.productId + "' left unconsumed");
        return;
    }
    // The order id stands in when the market gives no token. With both empty, neither the check
    // nor the record below takes place.
    const std::string& key = purchase.token.empty() ? purchase.orderId : purchase.token;
    if (!key.empty() && Granted(key)) {
        // Granted before: the market did not hear of its consumption (reported twice, or the game
        // closed in between).
        ConsumeAfterCommit(purchase);
        return;
    }
    auto product = static_cast<ProductEnum>(productIndex);
    std::function<void(ProductEnum)> grant;
    // The product must match as well: if the player asked for product 2 and a purchase of product
    // 1 arrives, the requester keeps waiting and the purchase goes to unclaimedGrant_.
    if (successfulPurchaseEvent_ && requested_ == product) {
        grant = std::move(successfulPurchaseEvent_);
        // Cleared before the grant runs, so a callback that starts another purchase does not have
        // its new request wiped afterwards.
        ForgetRequester();
    } else if (unclaimedGrant_) {
        // Copied, not moved, because it must serve later unclaimed purchases too.
        grant = unclaimedGrant_;
    } else {
        // Nothing is recorded or queued on this path, so a later report of the same purchase can
        // still be granted.
        log_.Info(std::string("Purchase of ") + ProductEnumName(product) +
                  " kept with the market until the game can grant it");
        return;
    }
    // The order matters: key, then goods, then queue. The hook therefore sees the purchase only
    // after both have been handled, and consumes it once they are saved.
    if (!key.empty()) RememberGranted(key);
    grant(product);
    ConsumeAfterCommit(purchase);
    prefs_.SetFirstPurchase(true);
    SendPurchaseAnalytics(productIndex, purchase);
}

void MarketIABManager::SendPurchaseAnalytics(int productIndex, const PurchaseRecord& purchase) {
    const auto index = static_cast<std::size_t>(productIndex);
    // A price that is missing, not a plain number or too large for int is reported as 0.
    const int price = index < products_.size() ? PlainNumber<int>(products_[index].price).value_or(0) : 0;
    // Test and Dev builds send no purchase reports.
    if (build_.MARKET_NAME == MarketName::Test || build_.MARKET_NAME == MarketName::Dev) return;
    const std::string name = ProductEnumName(static_cast<ProductEnum>(productIndex));
    // Widened before multiplying: a price of 300000000 gives 3000000000, which a 32-bit int cannot
    // hold.
    const long long rials = static_cast<long long>(price) * 10;
    // One publisher's builds report the price as listed, in USD; the others report ten times the
    // listed number in IRR, so 50000 is sent as 500000.
    if (build_.PUBLISHER == PublisherEnum::Pallorin)
        gameAnalytics_.NewBusinessEventGooglePlay("USD", price, "GemPack", name, "Shop");
    else
        gameAnalytics_.NewBusinessEventGooglePlay("IRR", rials, "GemPack", name, "Shop");
    gameAnalytics_.NewDesignEvent("PurchaseInLevel:" + Level());
    // The revenue records below are sent for a single publisher; other builds end with the two
    // events above.
    if (build_.PUBLISHER != PublisherEnum::Vesk) return;
    publisherRevenue_.Send({{"service", "PublisherRevenue"},
                            {"kind", "revenue"},
                            {"store", StoreEnumName(build_.STORE)},
                            {"token", purchase.token},
                            {"productIndex", std::to_string(productIndex)},
                            {"amount", rials}});
    metrix_.NewRevenue("asmud", static_cast<double>(rials));
    nlohmann::ordered_json attributes = nlohmann::ordered_json::object();
    attributes["ProductName"] = name;
    // Holds the multiplied amount as text, not the listed price: a price of 50000 gives "500000".
    attributes["ProductPrice"] = std::to_string(rials);
    attributes["LevelNumber"] = Level();
    attributes["MetrixUserID"] = metrix_.metrixUserId();
    attributes["MarketName"] = MarketNameName(build_.MARKET_NAME);
    metrix_.NewEvent("igokx", attributes);
}

bool MarketIABManager::Granted(const std::string& token) const {
    auto text = store_.Get(kGrantedTokensKey);
    if (!text) return false;
    // With exceptions off, broken text yields a discarded value that is no array, so a missing or
    // unreadable record counts as nothing granted.
    auto tokens = nlohmann::json::parse(*text, nullptr, false);
    if (!tokens.is_array()) return false;
    for (const auto& t : tokens)
        if (t.is_string() && t.get<std::string>() == token) return true;
    return false;
}

// Rewrites the whole list with the new key at its end: ["a"] becomes ["a","b"]. No record yet
// means starting from an empty list.
void MarketIABManager::RememberGranted(const std::string& token) {
    nlohmann::json tokens = nlohmann::json::array();
    if (auto text = store_.Get(kGrantedTokensKey)) {
        auto read = nlohmann::json::parse(*text, nullptr, false);
        if (read.is_array())
            tokens = std::move(read);
        else
            log_.Error(std::string("The record ") + kGrantedTokensKey + " is no list; starting it again");
    }
    tokens.push_back(token);
    store_.Set(kGrantedTokensKey, tokens.dump());
}

void MarketIABManager::ConsumeAfterCommit(const PurchaseRecord& purchase) {
    // The queue lives in memory only. If the game closes before the hook runs, the saved key lets
    // the next report of the purchase queue it again without a second grant.
    toConsume_.push_back(purchase);
}

}  // namespace bv
