#pragma once

#include <memory>
#include <string>
#include <vector>

#include "context/SceneBound.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "types/ProductTypes.h"

namespace bv {

class IABManager;
class Node;
class Popup;
struct AppContext;

// The shop: one scrolling view of the main screen with the special offers, the chests (one free
// every four hours, three for gems), the one-time cheaper gem packages, the six gem packages for
// money and three ways to turn gems into coins. Chests are charged and opened by the chest flow,
// money goes through the purchase manager, and the goods are granted when the market says the
// payment went through.
class ShopManager : public Component, public SceneBound {
  public:
    static constexpr const char* kCategory = "General";
    static constexpr const char* kView = "Shop";
    // Shown on a price label until the market has told us its prices.
    static constexpr const char* kWaitingPrice = "...";

    ShopManager(AppContext& app, IABManager& iab) : app_(app), iab_(iab) {}

    // The scene's start-up: binds the view's buttons to this shop and follows "GoToShop".
    void Init();
    // The view (built on first use).
    Popup* ShopView();
    void OpenShop();
    void CloseShop();
    bool ShopVisible() const;
    // Opened at its top, where the special offers are.
    void ShowSpecialOffers();
    // Opened with the chests and offers folded away, at its bottom, where the gem packages are
    // (for a player short of gems).
    void ShowGemPackages();
    // The view's hide: the sections a narrowed opening folded away come back.
    void OnHideView();
    // The special offers' section and the body their boxes go in (null before the view exists).
    Node* SpecialOfferSection();
    Node* SpecialOfferBody();
    // Boxes came or went: they are stacked in the body, the section fits them and the list is
    // measured again.
    void SpecialOffersChanged();
    // Vertical scroll position: 1 at the top, 0 at the bottom.
    void ScrollTo(float position);

    void PurchasePackage(ProductEnum product);
    void PurchasePackage1() { PurchasePackage(ProductEnum::Package1); }
    void PurchasePackage2() { PurchasePackage(ProductEnum::Package2); }
    void PurchasePackage3() { PurchasePackage(ProductEnum::Package3); }
    void PurchasePackage4() { PurchasePackage(ProductEnum::Package4); }
    void PurchasePackage5() { PurchasePackage(ProductEnum::Package5); }
    void PurchasePackage6() { PurchasePackage(ProductEnum::Package6); }
    // Refused once that package's cheaper product has been bought.
    void PurchaseDiscountedPackage(int number);
    void PurchaseStarterPack() { PurchasePackage(ProductEnum::StarterPack); }
    // The market's answer to a paid purchase: gems for the gem packages, nothing for the rest here.
    void onSuccessfulPurchase(ProductEnum product);

    // Gems into coins, rows 1 to 3.
    void ConvertGemToCoin(int number);

    void OnFreeChestButtonClick();
    void OnBasicChestButtonClick();
    void OnPowerChestButtonClick();
    void OnUltraChestButtonClick();

    // The discounted packages' buttons: shown while not bought, the section hidden when none is
    // left; run once when the scene is built.
    void CheckDiscountedPackageAvailability();
    void DiscountedPackageBought(ProductEnum product);

    // The free chest's countdown, once a second: brings the chest back when its four hours are up.
    void UpdateFreeChestTimer(int nowUtcSeconds);
    // The seconds until the next free chest (0: it can be opened).
    int FreeChestTimeRemaining() const { return freeChestTimeRemaining_; }
    // The scene's one-second tick takes over the countdown: the shop's own check stops.
    void UseExternalTick();

    // Writes the market's prices into the labels; false (labels left waiting) before it connects.
    bool WritePrices();

    void Start() override;
    void OnDestroy() override;

  private:
    void BuildView(Popup& view);
    void BindButton(Node& root, const char* name, std::function<void()> action);
    void StackSections();
    void ShowFreeChestReady(bool ready);
    void ComputeFreeChestTimeRemaining();
    void NotEnoughGems();
    void PlayPickUp();
    Node* ViewNode(const std::string& name);
    Routine PriceRoutine();
    Routine OwnTick();

    AppContext& app_;
    IABManager& iab_;
    int freeChestTimeRemaining_ = 0;
    bool externalTick_ = false;
    RoutineHandle prices_, tick_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace bv
