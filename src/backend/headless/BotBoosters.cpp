// The bot's use of the boosters through rewarded ads, and its breaks for the shop's free chest.
#include <ostream>

#include "backend/headless/Bot.h"
#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"
#include "context/SceneContext.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "platform/World.h"
#include "session/GameApp.h"
#include "session/GameManager.h"
#include "shop/ShopManager.h"
#include "ui/UIManager.h"

namespace bv {

namespace {

constexpr BoosterType kBoosterOrder[3] = {BoosterType::AutoMerge, BoosterType::Attack2x,
                                          BoosterType::Energy2x};
constexpr const char* kButtons[3] = {"autoMergeImage", "attack2xImage", "energy2xImage"};
constexpr const char* kNames[3] = {"auto-merge", "attack 2x", "energy 2x"};
constexpr const char* kAdScreen = "AdSandboxScreen";
// An ad that did not come (no fill, not ready) is not asked for again for this long.
constexpr double kRetryAfterNoAd = 60;
// How long the bot waits in the booster popup for an ad to start.
constexpr double kAdStartSeconds = 3;

bool FreeMergeSpot(const SceneContext& scene) {
    for (std::size_t i = 0; i < scene.canvas.mergeArea.size(); ++i)
        if (!GameCanvasUIManager::TowerIn(scene.canvas.mergeArea[i]) &&
            scene.positions.IsMergePositionAvailable(static_cast<int>(i)))
            return true;
    return false;
}

}  // namespace

void Bot::NoteBoosters() {
    SceneContext* scene = host_.app().Scene();
    if (!scene || !attempt_) return;
    for (int i = 0; i < 3; ++i)
        if (scene->uiManager.Remaining(kBoosterOrder[i]) > 0) attempt_->boosterOn[i] = true;
}

// One rule per booster, each only while the booster is off and its button shows:
// - Attack2x on a boss level (the towers fire 1.5 times as fast for the fight);
// - Energy2x while a wave runs and the energy does not pay for the next tower though there is room;
// - auto-merge once every merge position is taken.
bool Bot::TryBooster() {
    GameApp& app = host_.app();
    SceneContext* scene = app.Scene();
    GameManager* game = app.Game();
    if (!scene || !game || game->LevelEnded || !app.Popups().MainViewVisible() ||
        !app.Popups().VisiblePopups().empty())
        return false;
    UIManager& ui = scene->uiManager;
    const bool wants[3] = {
        !FreeMergeSpot(*scene),
        game->CurrentLevelType() == LevelType::Boss,
        attempt_.has_value() && game->EnergyAmount() < game->TowerSpawnerCost() && FreeMergeSpot(*scene),
    };
    for (int i = 0; i < 3; ++i) {
        if (!wants[i] || ui.Remaining(kBoosterOrder[i]) > 0 || Now() < adRefusedUntil_[i]) continue;
        Node* button = app.GetWorld().SceneRoot().Find(kButtons[i]);
        if (!button || !button->ActiveInHierarchy()) continue;
        progress_ << "bot: asks for " << kNames[i] << "\n";
        wantedBooster_ = i;
        adTapped_ = false;
        Tap(*button);
        return true;
    }
    return false;
}

bool Bot::AnswerBoosterPopup(Popup& popup) {
    SceneContext& scene = *host_.app().Scene();
    UIManager& ui = scene.uiManager;
    int shown = 0;
    for (int i = 0; i < 3; ++i)
        if (kBoosterOrder[i] == ui.CurrentBooster()) shown = i;
    // The tutorial opens the popup on its own: the booster it shows is the one wanted then.
    if (wantedBooster_ != shown) {
        wantedBooster_ = shown;
        adTapped_ = false;
    }
    Node* ad = popup.Button(0);
    if (!adTapped_ && ad && ad->ActiveInHierarchy() && !ui.IsBoosterFull(ui.CurrentBooster())) {
        progress_ << "bot: watches an ad for " << kNames[shown] << "\n";
        adTapped_ = true;
        remainingBeforeAd_ = ui.Remaining(ui.CurrentBooster());
        boosterTappedAt_ = Now();
        Tap(*ad);
        return true;
    }
    // Give the ad a moment to start before the popup is closed under it.
    if (adTapped_ && Now() - boosterTappedAt_ < kAdStartSeconds &&
        ui.Remaining(ui.CurrentBooster()) <= remainingBeforeAd_)
        return true;
    if (adTapped_) {
        if (ui.Remaining(ui.CurrentBooster()) > remainingBeforeAd_) {
            if (outcome_) ++outcome_->boosterAds[shown];
        } else {
            progress_ << "bot: no ad for " << kNames[shown] << "\n";
            adRefusedUntil_[shown] = Now() + kRetryAfterNoAd;
        }
    }
    adTapped_ = false;
    wantedBooster_ = -1;
    Node* shut = popup.root->Find("closeButton");
    if (shut) Tap(*shut);
    return shut != nullptr;
}

// An ad is watched to its end, as a player who wants the reward does; its screen is closed once
// the reward is earned (the sandbox's card then says so and offers Close).
bool Bot::WatchingAd(const std::string& front) {
    if (front != kAdScreen) return false;
    Popup* screen = host_.app().Popups().Get(kAdScreen);
    if (!screen) return false;
    Node* status = screen->Label(1);
    const bool earned = status && status->text && status->text->term == "Reward earned";
    if (!earned) return true;
    Node* close = screen->Button(0);
    if (close && close->ActiveInHierarchy()) Tap(*close);
    return true;
}

// A lost boss is a good moment to put the phone down: the bot comes back once the shop's free
// chest is ready (at most four hours of wall clock), pausing the game meanwhile as a phone would.
bool Bot::TryTakeABreak() {
    if (!breakDue_ || !host_.moveWallClock) return false;
    GameApp& app = host_.app();
    SceneContext* scene = app.Scene();
    if (!scene || !app.Popups().MainViewVisible() || !app.Popups().VisiblePopups().empty()) return false;
    breakDue_ = false;
    const int wait = scene->shop.FreeChestTimeRemaining();
    if (wait <= 0) return false;
    progress_ << "bot: takes a break of " << wait << " s for the free chest\n";
    app.Pause();
    host_.moveWallClock(wait);
    app.Resume();
    if (outcome_) {
        ++outcome_->breaks;
        outcome_->breakSeconds += wait;
    }
    return true;
}

}  // namespace bv
