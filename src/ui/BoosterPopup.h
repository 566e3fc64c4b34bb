#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Routine.h"
#include "types/ProductTypes.h"

namespace bv {

class AdManager;
class Node;
class Popup;
class UIManager;
struct AppContext;

// The booster popup: what the booster does, how long it still runs, and the two ways to buy
// time, an ad (one unit) or gems (eight units). It stays open after a purchase and shows the new
// time within a second.
class BoosterPopup : public Component {
  public:
    // The layout's parts, by their index in its lists.
    static constexpr std::size_t kTimer = 0, kTitle = 1, kDescription = 2, kGemAmount = 3, kCoinAmount = 4,
                                 kGemCost = 5, kPictureText = 6;  // labels
    static constexpr std::size_t kProgressBar = 0, kPicture = 1;  // images
    static constexpr std::size_t kAdButton = 0, kGemButton = 1;   // buttons
    static constexpr int kGemUnits = 8;
    static constexpr int kAdUnits = 1;

    BoosterPopup(AppContext& app, UIManager& ui, AdManager& ads, Popup& popup);

    void OnAdButtonClicked();
    void OnPayGemButtonClicked();
    void onAdReward(RewardType rewardType);
    void ActiveBooster(bool decreaseGem);

    void Awake() override;

  private:
    void OnShown();
    void ShowPicture(const char* sprite);
    void UpdateGemAmount();
    void UpdateCoinAmount();
    // The booster's time left and its unit; another booster value has none.
    void Read(double& remaining, double& unit) const;
    void ShowTime(double remaining, double total);
    Routine StartTimer();

    AppContext& app_;
    UIManager& ui_;
    AdManager& ads_;
    Popup& popup_;
    RoutineHandle timer_;
    Subscription gems_, coins_;
};

}  // namespace bv
