#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "context/SceneBound.h"
#include "offers/SpecialOffer.h"
#include "platform/Component.h"
#include "platform/Event.h"

namespace bv {

class IABManager;
class Node;
class Popup;
struct AppContext;

// The special offers of the game: the stored list ("SpecialOffers"), which offer starts when
// (the second level of its area, from level 22 on, never after a real-money purchase), the popup
// shown once per run of the app, the shop's boxes, the main screen's countdown icon on the level
// screen's one-second tick, and the grant of a bought bundle, once per offer.
class SpecialOfferManager : public Component, public SceneBound {
  public:
    static constexpr const char* kStoreKey = "SpecialOffers";
    static constexpr const char* kPopup = "SpecialOfferPopup";
    static constexpr const char* kLayout = "offers";
    static constexpr int kFirstOfferLevel = 22;

    SpecialOfferManager(AppContext& app, IABManager& iab);
    ~SpecialOfferManager() override;

    std::vector<SpecialOffer> specialOfferList;
    // Which offers showed their popup since the level screen was built, by ID.
    std::array<bool, SpecialOffer::kMaxOffers> isSpecialOfferPopupShown{};

    // The scene's start: loads the list and follows the level screen's tick and level starts.
    void Init();
    void Load();
    void Save();
    // The least time left of the running offers; 0 when none runs.
    int GetSpecialOfferWithLowestTime();
    SpecialOffer* Find(int id);

    // At every level initialisation: starts the current area's offer when due.
    void CheckForSpecialOffer();
    // Once, when the level screen opens: the shop gets a box for every running offer and one of
    // them shows its popup (once per run of the app).
    void ShowSpecialOfferPopups();
    void ShowSpecialOfferPopup(const SpecialOffer& offer);
    void AddSpecialOfferToShop(const SpecialOffer& offer);
    void EnableSpecialOfferIcon(bool isEnabled);
    void SpecialOfferBought();
    // The main screen's icon: opens the shop at its offers.
    void OnSpecialOfferIconClicked();
    // One pass of the icon's countdown (the tick's seconds).
    void Tick(std::int64_t nowUtcSeconds);
    bool IconShown() const;
    // A shop box came or went: the shop's offer section is laid out again.
    void ShopBoxesChanged();
    int IconTimeRemaining() const { return specialOfferTimeRemaining_; }

    // The buy buttons of popups and boxes: the market is asked for the offer's product.
    void PurchaseOffer(int id);
    // Grants the bundle of a paid offer; false (nothing given) when it was already bought.
    bool GrantOffer(int id);
    // A paid purchase no popup waits for any more: the offer it most likely paid for gets it.
    // False when no offer sells that product.
    bool GrantUnclaimed(ProductEnum product);

    // Fits the offer popup with its component as the popup framework builds it.
    void OnPopupBuilt(Popup& popup);

    void Start() override;
    void OnDestroy() override;

  private:
    void SaveList();
    void LoadStored();
    void RemoveViewsOf(int id);
    Node* Icon();

    AppContext& app_;
    IABManager& iab_;
    int specialOfferTimeRemaining_ = 0;
    bool specialOfferTimeIsRunning_ = false;
    // The wall-clock end of what the icon counts down, so a pause or a clock change cannot leave it
    // showing a stale time.
    std::int64_t iconEnd_ = 0;
    std::optional<int> pendingOffer_;
    bool askedMarket_ = false;
    Node* icon_ = nullptr;
    std::vector<Subscription> subscriptions_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace bv
