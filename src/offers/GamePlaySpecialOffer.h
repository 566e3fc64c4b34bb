#pragma once

#include <functional>

#include "platform/Component.h"
#include "platform/Event.h"
#include "types/ProductTypes.h"
#include "ui/UIManager.h"

namespace bv {

class AdManager;
class Popup;
struct SceneContext;

// The help offered after a loss, in two popups: "LevelFailPopup" (energy and one extra item, after
// repeated failures) and "ReduceBossHealthPopup" (the lost boss fought again at three quarters of its
// health). Each is paid with gems or a rewarded ad; closing it grants nothing.
class GamePlaySpecialOffer : public Component {
  public:
    static constexpr std::size_t kAdButton = 0, kGemButton = 1;  // buttons
    // Energy per tower price, and units of the extra booster: gems, then an ad.
    static constexpr int kGemEnergy = 40, kAdEnergy = 10, kGemUnits = 4, kAdUnits = 1;

    // fightBoss starts the failed boss level again (the level loop's).
    GamePlaySpecialOffer(SceneContext& scene, AdManager& ads, Popup& popup, std::function<void()> fightBoss);

    BoosterType Kind() const { return kind_; }
    void OnAdButtonClicked();
    void onAdReward(RewardType rewardType);
    void OnPayGemButtonClicked();
    void ActiveBooster(bool decreaseGem);

    void Awake() override;

  private:
    void InitAfterShow();
    void UpdateGemAmount();
    void UpdateCoinAmount();
    void Fill();
    void SetText(const char* name, const std::string& text);
    void SetTerm(const char* name, const char* term);
    int GemPrice() const;

    SceneContext& scene_;
    AdManager& ads_;
    Popup& popup_;
    std::function<void()> fightBoss_;
    BoosterType kind_;
    // One purchase per showing: an ad reported twice, or after a gem purchase, pays nothing more.
    bool taken_ = false;
    Subscription gems_, coins_;
};

}  // namespace bv
