#pragma once

#include <functional>
#include <string>

#include "platform/AdNetwork.h"
#include "platform/Component.h"

namespace bv {

class Log;

// The AdMob side of the rewarded ads. Only rewarded video is ever requested; every request is a
// preload. A show that finds no ad starts a new load at most once every 30 seconds (the request
// timer starts high, so the first miss after start always does), so a player hammering the button
// with no fill cannot flood the network.
class AdMobManager final : public Component {
  public:
    enum class AdTypeEnum { InterstitialBanner = 0, InterstitialVideo = 1, RewardedVideo = 2 };

    struct AdUnits {
        std::string interBanner, interVideo, rewarded;
    };

    // Idle unless `active` (the build's publisher uses AdMob).
    AdMobManager(AdNetwork& network, const ServiceHost& host, Log& log, AdUnits units, bool active);

    void Start() override;
    void OnDestroy() override;

    std::string GetAdUnitId(int type) const;
    bool ShowRewardAd();
    bool ShowAd(AdTypeEnum type) { return type == AdTypeEnum::RewardedVideo && ShowRewardAd(); }
    void RequestAd(AdTypeEnum type, bool isCached);
    void RequestAndLoadRewardAdVideo();

    std::function<void(const std::string& message, bool isCached)> OnRewardedAdFailedToLoad;
    std::function<void(const std::string& message, bool isCached)> OnRewardedAdFailedToShow;
    std::function<void()> OnRewardedAdNotCompleted;
    std::function<void()> OnRewardedAdReward;

    // Seconds since the last load a missed show started.
    float adRequestTimer = 100;
    bool interBannerCached = true, interVideoCached = true, rewardedVideoCached = true;
    bool rewardedVideoCompleteView = false;
    // A load is done and its ad not yet shown.
    bool HasRewardedAd() const { return rewardedAd_; }
    int LoadsRequested() const { return loads_; }

  private:
    Routine RequestTimer();

    AdNetwork& network_;
    ServiceHost host_;
    Log& log_;
    AdUnits units_;
    bool active_;
    bool rewardedAd_ = false;
    int loads_ = 0;
    // Which load the network's answers belong to: an answer to a replaced load is dropped.
    int generation_ = 0;
};

}  // namespace bv
