#pragma once

#include <optional>
#include <string>

#include "platform/Analytics.h"
#include "platform/Event.h"

namespace bv {

class Log;
class PlayerPrefsManager;

enum class GAResourceFlowType { Source = 1, Sink = 2 };
enum class GAProgressionStatus { Start = 1, Complete = 2, Fail = 3 };

const char* ToString(GAResourceFlowType flow);
const char* ToString(GAProgressionStatus status);

// The game's side of GameAnalytics: what is sent, with which names.
class GameAnalyticsManager {
public:
    explicit GameAnalyticsManager(AnalyticsSink& sink) : sink_(sink) {}

    // Once the preferences exist: logs the boss-health relief interval the game starts with and
    // listens for the service's remote values, which may bring a new one.
    void Start(PlayerPrefsManager& prefs, Log& log, AnalyticsRemoteValues& remote);
    // The remote values have arrived: "BossInterval" (300 when the set has none) becomes the stored
    // interval. Text that is no whole number leaves the stored one as it was.
    void RemoteConfigUpdated();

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
    PlayerPrefsManager* prefs_ = nullptr;
    Log* log_ = nullptr;
    AnalyticsRemoteValues* remote_ = nullptr;
    Subscription remoteUpdated_;
};

// The whole number a remote value holds (spaces around it and a leading sign allowed), if any.
std::optional<int> RemoteWholeNumber(const std::string& text);

}  // namespace bv
