#pragma once

#include <functional>
#include <string>

#include "platform/AdNetwork.h"

namespace bv {

class Log;

// The Tapsell side of the rewarded ads, owned by the ad manager. Every request is a preload: its
// failures are kept in adRequestResult and reach the player only when a viewer waits.
class TapsellManager {
  public:
    enum class AdType { Default = 0 };
    enum class AdRequestResult { Available = 0, NoAvailable = 1, Error = 2, NoNetwork = 3, Expire = 4 };

    TapsellManager(AdNetwork& network, const ServiceHost& host, Log& log, std::string appKey, std::string zoneId);
    ~TapsellManager();
    TapsellManager(const TapsellManager&) = delete;

    void InitTapsell();
    void RequestAd(AdType type, bool isCached);
    bool ShowAd();
    std::string GetZoneID(AdType) const { return zoneId_; }

    std::function<void()> OnAdRewardEvent;
    std::function<void()> OnNoAdAvailableEvent;
    std::function<void(const std::string& message, bool isCached)> OnErrorEvent;
    std::function<void()> OnNoNetworkEvent;
    std::function<void()> OnNotCompleteViewEvent;

    AdRequestResult adRequestResult = AdRequestResult::NoAvailable;
    bool isCached = true;
    bool HasAd() const { return !tapsellAd_.empty(); }

  private:
    void OnFinished(const std::string& adId, bool completed, bool rewarded);

    AdNetwork& network_;
    ServiceHost host_;
    Log& log_;
    std::string appKey_, zoneId_;
    std::string tapsellAd_;  // the id of the ad ready to show
    int generation_ = 0;
};

}  // namespace bv
