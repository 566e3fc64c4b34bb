/*
 * Drives one special offer on screen, as a popup or, when popup_ is null, as a box in the shop.
 * InitSpecialOfferPopup remembers the offer's ID and writes its texts and pictures into the
 * layout's named parts. From then on the object works by that ID alone: the buy button hands it to
 * the manager, and the one-second countdown looks the offer up again on each pass. OfferBought
 * ends the countdown and takes the view away.
 */
#include "offers/SpecialOfferPopup.h"

#include "context/AppContext.h"
#include "offers/SpecialOffer.h"
#include "offers/SpecialOfferManager.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "types/NumberFormat.h"
#include "ui/PopupButtons.h"
#include "ui/UIManager.h"

namespace bv {

namespace {

// Both tables are indexed by ShowItem's box number, so they need an entry for each box below
// SpecialOffer::kMaxItems.
const char* const kBoxValue[] = {"box1ValueText", "box2ValueText", "box3ValueText"};
const char* const kBoxIcon[] = {"box1Icon", "box2Icon", "box3Icon"};

const char* ChestSprite(int kind) {
    switch (kind) {
        case 1:
            return "chest/Basic/closed";
        case 2:
            return "chest/Power/closed";
        case 3:
            return "chest/Ultra/closed";
        default:
            return nullptr;
    }
}

// Has to know the same kinds as ChestSprite: ShowItem tests only the sprite for null, then passes
// this term straight to the localization.
const char* ChestTerm(int kind) {
    switch (kind) {
        case 1:
            return "Basic Chest";
        case 2:
            return "Power Chest";
        case 3:
            return "Ultra Chest";
        default:
            return nullptr;
    }
}

}  // namespace

SpecialOfferPopup::SpecialOfferPopup(AppContext& app, SpecialOfferManager& offers, Node& root, Popup* popup)
    : app_(app), offers_(offers), root_(root), popup_(popup) {}

void SpecialOfferPopup::Awake() {
    Node* buy = Part("buyButton");
    if (buy) {
        if (!buy->button) buy->button = ButtonPart{};
        // Earlier handlers are dropped, so one click makes one purchase request.
        buy->button->onClick.clear();
        buy->button->onClick.push_back([this] { PurchaseOffer(); });
    }
    // A popup counts only while it is shown; a box has no such events and starts at once.
    if (popup_) {
        popup_->onShown.push_back([this] { StartTimer(); });
        popup_->onHidden.push_back([this] { StopRoutine(timer_); });
    } else {
        StartTimer();
    }
}

Node* SpecialOfferPopup::Part(const char* name) const {
    return root_.Find(name);
}

void SpecialOfferPopup::SetText(const char* name, const std::string& text) {
    SetNodeText(Part(name), text);
}

void SpecialOfferPopup::InitSpecialOfferPopup(const SpecialOffer& offer) {
    offerId_ = offer.ID;
    const Localization& loc = app_.localization;
    std::string title;
    // An Evental title is shown as stored; the others are built from localized words, NewArea with
    // the area number at the end. A type without a case would leave the title empty.
    switch (offer.OfferType) {
        case SpecialOfferType::Evental:
            title = offer.Title;
            break;
        case SpecialOfferType::NewArea:
            title = loc.Get("Awesome Offer") + " " + loc.Get("Area") + " " + std::to_string(offer.AreaNumber);
            break;
        case SpecialOfferType::StarterPack:
            title = loc.Get("Awesome Offer");
            break;
    }
    SetText("offerTitle", title);
    SetText("ticketTitleText", std::to_string(offer.DiscountPercent) + "% " + loc.Get("Price off"));
    timeRemaining = offer.GetRemainingTime(app_.clock.NowUtcSeconds());
    SetText("deadLineTimeText", UIManager::GetTimeString(timeRemaining));
    SetText("oldPriceText", offer.OriginalPrice);
    SetText("newPriceText", offer.DiscountedPrice);
    if (Node* old = Part("oldPrice")) old->SetActive(offer.ShowOldPrice);
    if (Node* ticket = Part("ticketImage")) ticket->SetActive(offer.ShowDiscoundTicket);
    for (int box = 0; box < SpecialOffer::kMaxItems; ++box) ShowItem(box, offer);
}

void SpecialOfferPopup::ShowItem(int box, const SpecialOffer& offer) {
    const auto i = static_cast<std::size_t>(box);
    // An offer with fewer items than boxes leaves the remaining boxes as they are.
    if (i >= offer.Items.size() || i >= offer.ItemsCount.size()) return;
    Node* icon = Part(kBoxIcon[i]);
    const int count = offer.ItemsCount[i];
    auto setIcon = [icon](const char* sprite) {
        if (icon && icon->image && icon->image->sprite != sprite) {
            icon->image->sprite = sprite;
            icon->Touch();
        }
    };
    // Only the first box shortens large coin and energy amounts; the others fit them whole.
    auto amount = [&](bool shorten) {
        return "x" + (box == 0 && shorten ? NumberToDisplayText(count) : std::to_string(count));
    };
    switch (offer.Items[i]) {
        case SpecialOfferItemType::Gem:
            setIcon("offer/gemPack");
            SetText(kBoxValue[i], amount(false));
            break;
        case SpecialOfferItemType::Coin:
            setIcon("offer/coinPack");
            SetText(kBoxValue[i], amount(true));
            break;
        case SpecialOfferItemType::Energy:
            setIcon("offer/energyPack");
            SetText(kBoxValue[i], amount(true));
            break;
        // For a chest the count is the kind, not a quantity: 2 gives the Power sprite and "Power
        // Chest", with no "x2".
        case SpecialOfferItemType::Chest:
            // An unknown chest kind leaves the box as the layout drew it.
            if (const char* sprite = ChestSprite(count)) {
                setIcon(sprite);
                SetText(kBoxValue[i], app_.localization.Get(ChestTerm(count)));
            }
            break;
    }
}

void SpecialOfferPopup::PurchaseOffer() {
    // The ID is -1 until InitSpecialOfferPopup has run, and a click before that does nothing.
    if (offerId_ >= 0) offers_.PurchaseOffer(offerId_);
}

void SpecialOfferPopup::OfferBought() {
    StopRoutine(timer_);
    if (popup_) {
        app_.popups.Hide(popup_->name);
    } else {
        root_.SetActive(false);
        root_.Destroy();
    }
}

void SpecialOfferPopup::StartTimer() {
    if (const SpecialOffer* offer = offers_.Find(offerId_))
        timeRemaining = offer->GetRemainingTime(app_.clock.NowUtcSeconds());
    // Showing the popup again must not leave two countdowns running, so the old one is stopped
    // first.
    StopRoutine(timer_);
    timer_ = StartRoutine(Countdown());
}

// The time left is read from the offer's end each second rather than counted down, so a pause of the
// app or a changed clock shows the true remainder.
Routine SpecialOfferPopup::Countdown() {
    for (;;) {
        // When the manager no longer has the offer, timeRemaining keeps its last value.
        if (const SpecialOffer* offer = offers_.Find(offerId_))
            timeRemaining = offer->GetRemainingTime(app_.clock.NowUtcSeconds());
        // Without an offer the time is 0 as well; the ID test keeps the loop waiting for one
        // instead of ending it.
        if (timeRemaining <= 0 && offerId_ >= 0) {
            if (IsShopBox()) {
                // The box is switched off before the manager is told, so the new layout already
                // finds it inactive.
                root_.SetActive(false);
                offers_.ShopBoxesChanged();
            }
            co_return;
        }
        // A hidden view skips only the text; the time is still read, so the label is right again
        // within a second of reappearing.
        if (root_.ActiveInHierarchy()) SetText("deadLineTimeText", UIManager::GetTimeString(timeRemaining));
        co_await Wait(1.0);
    }
}

}  // namespace bv
