#pragma once

#include <cstddef>
#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"
#include "types/ProductTypes.h"

namespace bv {

class Node;
class Popup;
class SpecialOfferManager;
struct AppContext;
struct SpecialOffer;

// One offer on screen: the popup that opens when it starts, or its box in the shop. Both show the
// title, the three items, the price on the buy button and the time left; a box hides itself once
// its offer has run out, a popup stays as it is until closed.
class SpecialOfferPopup : public Component {
  public:
    // The popup layout's parts, by their index in its lists (the box has the same names).
    static constexpr std::size_t kTitle = 0, kDeadline = 1, kBox1 = 2, kBox2 = 3, kBox3 = 4, kOldPrice = 5,
                                 kNewPrice = 6, kTicketTitle = 7;                           // labels
    static constexpr std::size_t kBox1Icon = 0, kBox2Icon = 1, kBox3Icon = 2, kTicket = 3;  // images
    static constexpr std::size_t kBuyButton = 0, kCloseButton = 1;                          // buttons

    // `popup` is null for a shop box.
    SpecialOfferPopup(AppContext& app, SpecialOfferManager& offers, Node& root, Popup* popup);

    void InitSpecialOfferPopup(const SpecialOffer& offer);
    void PurchaseOffer();
    // The bundle was paid: this popup closes or this box goes (the manager grants).
    void OfferBought();
    int OfferId() const { return offerId_; }
    bool IsShopBox() const { return popup_ == nullptr; }
    int timeRemaining = 0;

    void Awake() override;

  private:
    Node* Part(const char* name) const;
    void SetText(const char* name, const std::string& text);
    void ShowItem(int box, const SpecialOffer& offer);
    void StartTimer();
    Routine Countdown();

    AppContext& app_;
    SpecialOfferManager& offers_;
    Node& root_;
    Popup* popup_;
    int offerId_ = -1;
    RoutineHandle timer_;
};

}  // namespace bv
