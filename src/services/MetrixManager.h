#pragma once

#include <functional>
#include <string>

#include "platform/Analytics.h"
#include "services/GameAnalyticsManager.h"

namespace bv {

// Turns the game's resource and progression events into Metrix events. Builds for the publisher
// Pallorin send nothing through it.
class MetrixManager {
public:
    MetrixManager(AnalyticsSink& sink, bool enabled) : sink_(sink), enabled_(enabled) {}

    // Supplies the values the events carry (the current level, the Metrix user id).
    std::function<int()> levelNumber = [] { return 0; };
    std::function<std::string()> metrixUserId = [] { return std::string(); };

    void NewResourceEvent(GAResourceFlowType flow, const std::string& currency, double value,
                          const std::string& itemType, const std::string& itemId);
    void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01, int score);
    // A custom event, with or without its attributes (all text, in the order given).
    void NewEvent(const std::string& name);
    void NewEvent(const std::string& name, const nlohmann::ordered_json& attributes);
    void NewRevenue(const std::string& name, double amount);
    // The store the build is sold in, as the market's name ("Google_International").
    void SetStore(const std::string& storeName);
    bool Enabled() const { return enabled_; }

    // The level manager's start: keeps the user id the service reports through onUserId (empty
    // until it does), sends "pmxez" and names the store. Nothing in builds that send nothing.
    void Start(const std::string& storeName, std::function<void(const std::string&)> onUserId);
    // The service has told this install's user id (the desktop has no Metrix service: never).
    void UserIdReceived(const std::string& id);
    const std::string& StoreName() const { return storeName_; }

  private:
    AnalyticsSink& sink_;
    bool enabled_;
    std::string storeName_;
    std::function<void(const std::string&)> onUserId_;
};

}  // namespace bv
