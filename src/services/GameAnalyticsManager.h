#pragma once

#include <string>

#include "platform/Analytics.h"

namespace bv {

enum class GAResourceFlowType { Source = 1, Sink = 2 };
enum class GAProgressionStatus { Start = 1, Complete = 2, Fail = 3 };

const char* ToString(GAResourceFlowType flow);
const char* ToString(GAProgressionStatus status);

// The game's side of GameAnalytics: what is sent, with which names.
class GameAnalyticsManager {
public:
    explicit GameAnalyticsManager(AnalyticsSink& sink) : sink_(sink) {}
    void NewResourceEvent(GAResourceFlowType flow, const std::string& currency, double amount,
                          const std::string& itemType, const std::string& itemId);
    void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01, int score = 0);
    void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01, bool withScore, int score);
    void NewDesignEvent(const std::string& name);
    void NewDesignEvent(const std::string& name, double value);
    // A purchase, in the Google Play form (no receipt).
    void NewBusinessEventGooglePlay(const std::string& currency, long long amount, const std::string& itemType,
                                    const std::string& itemId, const std::string& cartType);
    // action "RewardReceived" or "FailedShow", type "RewardedVideo".
    void NewAdEvent(const std::string& action, const std::string& adType, const std::string& sdkName,
                    const std::string& placement);

private:
    AnalyticsSink& sink_;
};

}  // namespace bv
