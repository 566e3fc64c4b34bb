/*
 * Keeps one rewarded ad loaded ahead of time and turns the network's callbacks into the manager's
 * own events. A request stores the ad's id once it loads, ShowAd spends that id, and a completed
 * view or an expiry requests the next ad. Each request raises generation_, and the state changes
 * only for callbacks that carry the current number, so late answers to an older request are
 * dropped.
 */
#include "services/TapsellManager.h"

#include <memory>
#include <utility>

#include "platform/Log.h"

namespace bv {

TapsellManager::TapsellManager(AdNetwork& network, const ServiceHost& host, Log& log, std::string appKey,
                               std::string zoneId)
    : network_(network), host_(host), log_(log), appKey_(std::move(appKey)), zoneId_(std::move(zoneId)) {
    InitTapsell();
}

TapsellManager::~TapsellManager() {
    network_.Shutdown();
}

void TapsellManager::InitTapsell() {
    network_.Initialize(host_, [] {});
    isCached = true;
}

void TapsellManager::RequestAd(AdType type, bool cached) {
    log_.Info("Tapsell ad requested");
    isCached = cached;
    const int generation = ++generation_;
    AdLoadCallbacks callbacks;
    callbacks.loaded = [this, generation](const std::string& adId) {
        if (generation != generation_) return;
        log_.Info("AdID: " + adId);
        // HasAd and ShowAd read an empty id as no ad, so an ad that arrives without an id is
        // stored as "ad".
        tapsellAd_ = adId.empty() ? "ad" : adId;
        adRequestResult = AdRequestResult::Available;
    };
    callbacks.failed = [this, generation](AdLoadFailure failure, const std::string& message) {
        if (generation != generation_) return;
        switch (failure) {
            case AdLoadFailure::NoFill:
                log_.Info("Ad not ready yet");
                adRequestResult = AdRequestResult::NoAvailable;
                if (!isCached && OnNoAdAvailableEvent) OnNoAdAvailableEvent();
                break;
            case AdLoadFailure::Error:
                log_.Info("ERROR");
                adRequestResult = AdRequestResult::Error;
                // Unlike the other two failures, an error is raised for preloads too; isCached
                // goes along so that the listener can tell them apart.
                if (OnErrorEvent) OnErrorEvent(message, isCached);
                break;
            case AdLoadFailure::NoNetwork:
                log_.Info("No Network");
                adRequestResult = AdRequestResult::NoNetwork;
                if (!isCached && OnNoNetworkEvent) OnNoNetworkEvent();
                break;
        }
    };
    callbacks.expired = [this, generation] {
        if (generation != generation_) return;
        log_.Info("Expire Video");
        adRequestResult = AdRequestResult::Expire;
        // Cleared before the new request, so HasAd is false until the replacement loads.
        tapsellAd_.clear();
        RequestAd(AdType::Default, true);
    };
    network_.Load(GetZoneID(type), std::move(callbacks));
}

bool TapsellManager::ShowAd() {
    if (tapsellAd_.empty()) {
        RequestAd(AdType::Default, true);
        return false;
    }
    // Taken out before Show, so the same ad cannot be offered twice.
    std::string adId = std::exchange(tapsellAd_, std::string());
    const int generation = generation_;
    // Shared by two callbacks: the reward only sets the flag, and the closing reads it and passes
    // it to OnFinished as both completed and rewarded.
    auto rewarded = std::make_shared<bool>(false);
    AdShowCallbacks callbacks;
    callbacks.rewarded = [rewarded] { *rewarded = true; };
    callbacks.closed = [this, generation, adId, rewarded] {
        if (generation == generation_) OnFinished(adId, *rewarded, *rewarded);
    };
    callbacks.failedToShow = [this, generation](const std::string& message) {
        if (generation != generation_) return;
        if (OnErrorEvent) OnErrorEvent(message, false);
    };
    network_.Show(std::move(callbacks));
    return true;
}

void TapsellManager::OnFinished(const std::string& adId, bool completed, bool rewarded) {
    log_.Info("onFinished, adId:" + adId + ", zoneId:" + zoneId_ + ", completed:" + (completed ? "True" : "False") +
              ", rewarded:" + (rewarded ? "True" : "False"));
    if (completed) {
        if (OnAdRewardEvent) OnAdRewardEvent();
        RequestAd(AdType::Default, true);
        return;
    }
    // A view without the reward requests nothing here; the next ShowAd finds no id and starts the
    // load.
    if (OnNotCompleteViewEvent) OnNotCompleteViewEvent();
}

}  // namespace bv
