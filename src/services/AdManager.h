#pragma once

#include <functional>

#include "types/ProductTypes.h"

namespace bv {

// The rewarded-ad facade (process-wide, in the app context): shows an ad from the build's network
// and calls `onAdReward` once the ad was watched to the end.
class AdManager {
  public:
    virtual ~AdManager() = default;
    virtual void ShowAd(std::function<void(RewardType)> onAdReward, RewardType rewardType) = 0;
};

}  // namespace bv
