#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Component.h"
#include "platform/Event.h"
#include "types/ProductTypes.h"

namespace bv {

class AdManager;
class Popup;
struct SceneContext;

// The welcome back: the energy earned while away (already granted when it opens), doubled by a
// rewarded ad or made four times as much for gems. Closing it keeps the base reward.
class IdlePopup : public Component {
  public:
    static constexpr const char* kPopup = "IdlePopup";
    static constexpr std::size_t kEnergyAmount = 0, kGemCost = 1, kGemAmount = 2, kCoinAmount = 3;  // labels
    static constexpr std::size_t kAdButton = 0, kGemButton = 1;                                     // buttons

    IdlePopup(SceneContext& scene, AdManager& ads, Popup& popup);

    void SetEnergyAmount(std::int32_t energyAmount);
    std::int32_t EnergyAmount() const { return energyAmount_; }
    void OnAdButtonClicked();
    void OnPayGemButtonClicked();

    void Awake() override;

  private:
    void onAdReward(RewardType rewardType);
    void AfterHide();
    void UpdateGemAmount();
    void UpdateCoinAmount();

    SceneContext& scene_;
    AdManager& ads_;
    Popup& popup_;
    std::int32_t energyAmount_ = 0;
    // The bonus is taken once per reward: a second ad or a tap after the first pays nothing more.
    bool bonusTaken_ = false;
    Subscription gems_, coins_;
};

}  // namespace bv
