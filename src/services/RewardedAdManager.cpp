/*
 * Requests for a rewarded ad go to the publisher's network, and that network's outcomes come back
 * through the Handle methods. ShowAd stores the callback and reward type, Start wires the
 * network's events to the handlers, and HandleAdReward pays the stored callback. Start has to run
 * before ShowAd: until then Tapsell does not exist and the AdMob events lead nowhere. Failures
 * reach the player as a notice or, when no ad is available, as the message popup.
 */
#include "services/RewardedAdManager.h"

#include <utility>

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "services/AdMobManager.h"
#include "services/ProductIds.h"
#include "services/TapsellManager.h"

namespace bv {

// The AdMob component is added first because the manager's constructor takes a reference to it. It
// is added for every publisher, but its last argument is true only for Pallorin.
RewardedAdManager& RewardedAdManager::Create(Node& node, AdNetwork& network, const ServiceHost& host,
                                             const BuildConstants& build, Log& log,
                                             GameAnalyticsManager& gameAnalytics, const Placements& placements) {
    auto& adMob = node.AddComponent<AdMobManager>(
        network, host, log,
        AdMobManager::AdUnits{placements.adMobInterBanner, placements.adMobInterVideo, placements.adMobRewarded},
        build.PUBLISHER == PublisherEnum::Pallorin);
    return node.AddComponent<RewardedAdManager>(network, host, build, log, gameAnalytics, placements, adMob);
}

RewardedAdManager::RewardedAdManager(AdNetwork& network, const ServiceHost& host, const BuildConstants& build,
                                     Log& log, GameAnalyticsManager& gameAnalytics, Placements placements,
                                     AdMobManager& adMob)
    : network_(network),
      host_(host),
      build_(build),
      log_(log),
      gameAnalytics_(gameAnalytics),
      placements_(std::move(placements)),
      adMob_(&adMob) {}

// Defined here, where TapsellManager is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
RewardedAdManager::~RewardedAdManager() = default;

void RewardedAdManager::Start() {
    switch (build_.PUBLISHER) {
        case PublisherEnum::Vesk:
            tapsell_ = std::make_unique<TapsellManager>(network_, host_, log_, placements_.tapsellAppKey,
                                                        placements_.tapsellZoneId);
            tapsell_->OnNoAdAvailableEvent = [this] { HandleNoAdAvailable(); };
            tapsell_->OnErrorEvent = [this](const std::string& m, bool cached) { HandleAdError(m, cached); };
            tapsell_->OnNoNetworkEvent = [this] { HandleNoNetwork(); };
            tapsell_->OnAdRewardEvent = [this] { HandleAdReward(); };
            tapsell_->OnNotCompleteViewEvent = [this] { HandleNotCompleteViewed(); };
            // Requested only after the handlers are attached, so an outcome reported during the
            // call itself still reaches them.
            tapsell_->RequestAd(TapsellManager::AdType::Default, true);
            break;
        case PublisherEnum::Pallorin:
            adMob_->OnRewardedAdFailedToLoad = [this](const std::string& m, bool cached) { HandleAdError(m, cached); };
            adMob_->OnRewardedAdFailedToShow = [this](const std::string& m, bool cached) { HandleAdError(m, cached); };
            adMob_->OnRewardedAdNotCompleted = [this] { HandleNotCompleteViewed(); };
            adMob_->OnRewardedAdReward = [this] { HandleAdReward(); };
            break;
        case PublisherEnum::None: break;
    }
}

// A new request replaces the callback and type of an earlier one that has not been paid.
void RewardedAdManager::ShowAd(std::function<void(RewardType)> onAdReward, RewardType rewardType) {
    adRewardEvent_ = std::move(onAdReward);
    rewardType_ = rewardType;
    if (build_.MARKET_NAME == MarketName::Test) {
        HandleAdReward();
        return;
    }
    bool shown = false;
    switch (build_.PUBLISHER) {
        // A Tapsell manager not yet created counts as an ad not shown, so the player gets the
        // notice below.
        case PublisherEnum::Vesk: shown = tapsell_ && tapsell_->ShowAd(); break;
        case PublisherEnum::Pallorin: shown = adMob_->ShowRewardAd(); break;
        case PublisherEnum::None: return;
    }
    if (!shown) notify("Ad not ready yet");
}

void RewardedAdManager::HandleAdReward() {
    CloseMessage();
    // The callback is taken out of the member before it runs. A callback that calls ShowAd again
    // can therefore store a new one without it being cleared on return, and a repeated report
    // finds nothing to pay.
    if (auto reward = std::exchange(adRewardEvent_, nullptr)) reward(rewardType_);
    gameAnalytics_.NewAdEvent("RewardReceived", "RewardedVideo", PublisherEnumName(build_.PUBLISHER),
                              RewardTypeName(rewardType_));
}

void RewardedAdManager::HandleNoAdAvailable() {
    gameAnalytics_.NewAdEvent("FailedShow", "RewardedVideo", PublisherEnumName(build_.PUBLISHER), "default");
    ShowMessage("Ad not ready yet", "");
}

// Errors flagged as cached are dropped before both the log and the notice, so they leave no trace
// here.
void RewardedAdManager::HandleAdError(const std::string& message, bool isCached) {
    if (isCached) return;
    log_.Info("Ad error: " + message);
    notify("Add error");
}

void RewardedAdManager::HandleNoNetwork() {
    notify("No internet access");
}

void RewardedAdManager::HandleNotCompleteViewed() {
    notify("No complete view");
}

// Label 0 takes the title as plain text, while label 1 takes a term. If the host has no such
// popup, nothing is shown and the flag stays unset.
void RewardedAdManager::ShowMessage(const std::string& messageTerm, const std::string& title) {
    Popup* popup = host_.popups.Get(kMessagePopup);
    if (!popup) return;
    popupMessage_ = true;
    popup->SetLabel(0, title);
    popup->SetLabelTerm(1, messageTerm);
    host_.popups.Enqueue(kMessagePopup);
}

// Until ShowMessage has found its popup once, the flag is false and a message popup opened
// elsewhere is left alone.
void RewardedAdManager::CloseMessage() {
    if (popupMessage_ && host_.popups.IsVisible(kMessagePopup)) host_.popups.Hide(kMessagePopup);
}

}  // namespace bv
