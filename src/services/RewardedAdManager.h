#pragma once

#include <functional>
#include <memory>
#include <string>

#include "persistence/MarketConstants.h"
#include "platform/AdNetwork.h"
#include "platform/Component.h"
#include "services/AdManager.h"
#include "services/GameAnalyticsManager.h"

namespace bv {

class AdMobManager;
class Log;
class Node;
class TapsellManager;

// The ad manager the game holds (a component on the process-wide root, beside its AdMobManager):
// the build's publisher picks the network (Vesk: Tapsell, Pallorin: AdMob, None: ad buttons do
// nothing); in the Test market every request is granted at once. One reward callback is held; a
// reward pays it once and lets it go, so a network that reports a reward twice pays once.
class RewardedAdManager final : public Component, public AdManager {
  public:
    struct Placements {
        std::string tapsellAppKey, tapsellZoneId;
        std::string adMobInterBanner, adMobInterVideo, adMobRewarded;
    };

    // Adds the AdMob component and the manager to `node`.
    static RewardedAdManager& Create(Node& node, AdNetwork& network, const ServiceHost& host,
                                     const BuildConstants& build, Log& log, GameAnalyticsManager& gameAnalytics,
                                     const Placements& placements);

    RewardedAdManager(AdNetwork& network, const ServiceHost& host, const BuildConstants& build, Log& log,
                      GameAnalyticsManager& gameAnalytics, Placements placements, AdMobManager& adMob);
    ~RewardedAdManager() override;

    void Start() override;

    void ShowAd(std::function<void(RewardType)> onAdReward, RewardType rewardType) override;

    void HandleAdReward();
    void HandleNoAdAvailable();
    void HandleAdError(const std::string& message, bool isCached);
    void HandleNoNetwork();
    void HandleNotCompleteViewed();
    void ShowMessage(const std::string& messageTerm, const std::string& title);
    void CloseMessage();

    // Shows a notice of a term, sliding up, over the current scene (the scene's UIHelper).
    std::function<void(const std::string& term)> notify = [](const std::string&) {};

    AdMobManager* adMobManager() const { return adMob_; }
    TapsellManager* tapsellManager() const { return tapsell_.get(); }
    static constexpr const char* kMessagePopup = "MessagePopup";

  private:
    AdNetwork& network_;
    ServiceHost host_;
    const BuildConstants& build_;
    Log& log_;
    GameAnalyticsManager& gameAnalytics_;
    Placements placements_;
    std::function<void(RewardType)> adRewardEvent_;
    RewardType rewardType_ = RewardType::Default;
    bool popupMessage_ = false;
    AdMobManager* adMob_ = nullptr;
    std::unique_ptr<TapsellManager> tapsell_;
};

}  // namespace bv
