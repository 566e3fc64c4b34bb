#include "services/GameAnalyticsManager.h"

namespace bv {

const char* ToString(GAResourceFlowType flow) { return flow == GAResourceFlowType::Source ? "Source" : "Sink"; }

const char* ToString(GAProgressionStatus status) {
    switch (status) {
        case GAProgressionStatus::Start: return "Start";
        case GAProgressionStatus::Complete: return "Complete";
        case GAProgressionStatus::Fail: return "Fail";
    }
    return "Start";
}

namespace {
// Whole amounts print as integers, as the game counts them.
nlohmann::ordered_json AmountValue(double amount) {
    if (amount == static_cast<double>(static_cast<long long>(amount))) return static_cast<long long>(amount);
    return amount;
}
}  // namespace

void GameAnalyticsManager::NewResourceEvent(GAResourceFlowType flow, const std::string& currency, double amount,
                                            const std::string& itemType, const std::string& itemId) {
    sink_.Send({{"service", "GameAnalytics"},
                {"kind", "resource"},
                {"flow", ToString(flow)},
                {"currency", currency},
                {"amount", AmountValue(amount)},
                {"itemType", itemType},
                {"itemId", itemId}});
}

void GameAnalyticsManager::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                               int score) {
    NewProgressionEvent(status, progression01, false, score);
}

void GameAnalyticsManager::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                               bool withScore, int score) {
    nlohmann::ordered_json e{{"service", "GameAnalytics"},
                     {"kind", "progression"},
                     {"status", ToString(status)},
                     {"progression", progression01}};
    if (withScore) e["score"] = score;
    sink_.Send(e);
}

void GameAnalyticsManager::NewDesignEvent(const std::string& name) {
    sink_.Send({{"service", "GameAnalytics"}, {"kind", "design"}, {"name", name}});
}

void GameAnalyticsManager::NewDesignEvent(const std::string& name, double value) {
    sink_.Send({{"service", "GameAnalytics"}, {"kind", "design"}, {"name", name}, {"value", value}});
}

void GameAnalyticsManager::NewBusinessEventGooglePlay(const std::string& currency, long long amount,
                                                      const std::string& itemType, const std::string& itemId,
                                                      const std::string& cartType) {
    sink_.Send({{"service", "GameAnalytics"},
                {"kind", "business"},
                {"currency", currency},
                {"amount", amount},
                {"itemType", itemType},
                {"itemId", itemId},
                {"cartType", cartType}});
}

void GameAnalyticsManager::NewAdEvent(const std::string& action, const std::string& adType,
                                      const std::string& sdkName, const std::string& placement) {
    sink_.Send({{"service", "GameAnalytics"},
                {"kind", "ad"},
                {"action", action},
                {"adType", adType},
                {"sdkName", sdkName},
                {"placement", placement}});
}

}  // namespace bv
