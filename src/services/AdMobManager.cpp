/*
 * Keeps one rewarded ad loaded ahead of time through the ad network and shows it on request. Start
 * launches the request timer and initializes the network, whose answer triggers the first load;
 * closing a shown ad triggers the next. rewardedVideoCached separates a quiet preload from a load
 * that a viewer is waiting for, and generation_ ties the network's answers to the latest load.
 */
#include "services/AdMobManager.h"

#include "platform/Log.h"

namespace bv {

AdMobManager::AdMobManager(AdNetwork& network, const ServiceHost& host, Log& log, AdUnits units, bool active)
    : network_(network), host_(host), log_(log), units_(std::move(units)), active_(active) {}

void AdMobManager::Start() {
    if (!active_) return;
    interBannerCached = interVideoCached = rewardedVideoCached = true;
    rewardedVideoCompleteView = false;
    StartRoutine(RequestTimer());
    network_.Initialize(host_, [this] {
        log_.Info("Admob initialized.");
        // Set again because RequestAd may have changed the flags before the network answered; the
        // first load must count as a preload, or it would be shown as soon as it arrives.
        rewardedVideoCached = true;
        rewardedVideoCompleteView = false;
        RequestAndLoadRewardAdVideo();
    });
}

void AdMobManager::OnDestroy() {
    // An idle manager never initialized the network, so it has nothing to shut down.
    if (active_) network_.Shutdown();
}

Routine AdMobManager::RequestTimer() {
    for (;;) {
        co_await Wait(1.0);
        adRequestTimer += 1;
    }
}

std::string AdMobManager::GetAdUnitId(int type) const {
    switch (type) {
        case 0: return units_.interBanner;
        case 1: return units_.interVideo;
        case 2: return units_.rewarded;
        default: return "";
    }
}

// With isCached false the load is for a waiting viewer, and the loaded callback shows the ad at
// once; with true it is only kept. Other ad types are ignored.
void AdMobManager::RequestAd(AdTypeEnum type, bool isCached) {
    if (type != AdTypeEnum::RewardedVideo) return;
    rewardedVideoCached = isCached;
    RequestAndLoadRewardAdVideo();
}

void AdMobManager::RequestAndLoadRewardAdVideo() {
    if (!active_) return;
    rewardedAd_ = false;
    ++loads_;
    // Raised before Load, so answers to an earlier load no longer match: once load 5 has begun, a
    // late answer carrying 4 is dropped.
    const int generation = ++generation_;
    AdLoadCallbacks callbacks;
    callbacks.loaded = [this, generation](const std::string&) {
        if (generation != generation_) return;
        log_.Info(std::string("HandleRewardBasedVideoLoaded event received. isCached: ") +
                  (rewardedVideoCached ? "True" : "False"));
        // Must be set before ShowRewardAd, which treats a false flag as a miss.
        rewardedAd_ = true;
        // A viewer waiting for this load sees it at once.
        if (!rewardedVideoCached) ShowRewardAd();
    };
    callbacks.failed = [this, generation](AdLoadFailure, const std::string& message) {
        if (generation != generation_) return;
        if (OnRewardedAdFailedToLoad) OnRewardedAdFailedToLoad(message, rewardedVideoCached);
    };
    callbacks.expired = [this, generation] {
        // Expiry starts no new load; the next show misses, and the timer check there decides
        // whether to load.
        if (generation == generation_) rewardedAd_ = false;
    };
    network_.Load(GetAdUnitId(static_cast<int>(AdTypeEnum::RewardedVideo)), std::move(callbacks));
}

bool AdMobManager::ShowRewardAd() {
    if (rewardedAd_ && network_.IsLoaded()) {
        rewardedAd_ = false;
        // Showing starts no load, so the callbacks carry the number of the load the ad came from.
        const int generation = generation_;
        AdShowCallbacks callbacks;
        callbacks.rewarded = [this, generation] {
            if (generation != generation_) return;
            rewardedVideoCompleteView = true;
            if (OnRewardedAdReward) OnRewardedAdReward();
        };
        callbacks.closed = [this, generation] {
            if (generation != generation_) return;
            // Relies on the reward being reported before the close: the flag it sets is what tells
            // a watched ad from an abandoned one. It is cleared below for the next ad.
            if (!rewardedVideoCompleteView && OnRewardedAdNotCompleted) OnRewardedAdNotCompleted();
            rewardedVideoCached = true;
            rewardedVideoCompleteView = false;
            RequestAndLoadRewardAdVideo();
        };
        callbacks.failedToShow = [this, generation](const std::string& message) {
            if (generation != generation_) return;
            log_.Info("HandleRewardedAdFailedToShow event received with message: " + message);
            if (OnRewardedAdFailedToShow) OnRewardedAdFailedToShow(message, rewardedVideoCached);
        };
        network_.Show(std::move(callbacks));
        return true;
    }
    log_.Info("Reward based video ad is not ready yet");
    // The test is strict: after a reset to 0, a miss at a count of 30 only returns false, and one
    // at 31 loads again.
    if (adRequestTimer > 30) {
        adRequestTimer = 0;
        rewardedVideoCached = true;
        rewardedVideoCompleteView = false;
        RequestAndLoadRewardAdVideo();
    }
    return false;
}

}  // namespace bv
