/*
 * Each event becomes one JSON object handed to the sink, tagged with the service, a kind and a
 * name, plus an attributes object where there are details. Every sending method tests the enabled
 * flag first, so a disabled manager sends nothing and never calls its value suppliers. Level and
 * user id are fetched at the moment of sending, so an event carries whatever they return then.
 */
#include "services/MetrixManager.h"

#include <cmath>
#include <cstdio>

namespace bv {

namespace {
// Whole numbers below 1e15 in size print without fraction or exponent, and that bound also keeps
// the cast within long long. The rest goes through %g with its six significant digits: 250.0 gives
// "250", 0.25 gives "0.25", 1234567.5 gives "1.23457e+06".
std::string Decimal(double v) {
    if (std::floor(v) == v && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

// When disabled it returns before storing anything, so the store name stays empty and
// UserIdReceived has no callback to run.
void MetrixManager::Start(const std::string& storeName, std::function<void(const std::string&)> onUserId) {
    if (!enabled_) return;
    onUserId_ = std::move(onUserId);
    NewEvent("pmxez");
    storeName_ = storeName;
}

void MetrixManager::UserIdReceived(const std::string& id) {
    if (onUserId_) onUserId_(id);
}

void MetrixManager::NewEvent(const std::string& name) {
    if (!enabled_) return;
    sink_.Send({{"service", "Metrix"}, {"kind", "design"}, {"name", name}});
}

void MetrixManager::NewEvent(const std::string& name, const nlohmann::ordered_json& attributes) {
    if (!enabled_) return;
    sink_.Send({{"service", "Metrix"}, {"kind", "design"}, {"name", name}, {"attributes", attributes}});
}

// The amount goes out as a JSON number, whereas NewResourceEvent sends its value as text.
void MetrixManager::NewRevenue(const std::string& name, double amount) {
    if (!enabled_) return;
    sink_.Send({{"service", "Metrix"}, {"kind", "revenue"}, {"name", name}, {"amount", amount}});
}

void MetrixManager::SetStore(const std::string& storeName) {
    if (!enabled_) return;
    sink_.Send({{"service", "Metrix"}, {"kind", "store"}, {"name", storeName}});
}

void MetrixManager::NewResourceEvent(GAResourceFlowType flow, const std::string& currency, double value,
                                     const std::string& itemType, const std::string& itemId) {
    if (!enabled_) return;
    nlohmann::ordered_json attributes = nlohmann::ordered_json::object();
    attributes["FlowType"] = ToString(flow);
    attributes["Currency"] = currency;
    attributes["Amount"] = Decimal(value);
    attributes["ItemType"] = itemType;
    attributes["ItemID"] = itemId;
    attributes["LevelNumber"] = std::to_string(levelNumber());
    attributes["MetrixUserID"] = metrixUserId();
    sink_.Send({{"service", "Metrix"}, {"kind", "resource"}, {"name", "buypn"}, {"attributes", attributes}});
}

void MetrixManager::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01, int score) {
    if (!enabled_) return;
    nlohmann::ordered_json attributes = nlohmann::ordered_json::object();
    attributes["ProgressionSatus"] = ToString(status);
    attributes["Progression01"] = progression01;
    attributes["Score"] = std::to_string(score);
    attributes["LevelNumber"] = std::to_string(levelNumber());
    attributes["MetrixUserID"] = metrixUserId();
    sink_.Send({{"service", "Metrix"}, {"kind", "progression"}, {"name", "vaivp"}, {"attributes", attributes}});
}

}  // namespace bv
