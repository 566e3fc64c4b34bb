/*
 * Carries the time-limited offers from the store to the sale. Init loads and repairs the list and
 * subscribes to the scene's events; each prepared level may then start an offer, which appears as
 * a popup, a shop box and a countdown icon. The market's answer, or an unclaimed purchase, ends in
 * GrantOffer, which hands over the items and marks the offer bought. The views follow
 * specialOfferList, whose starts and purchases are written to the store at once. The icon counts
 * down to the earliest end among the running offers.
 */
#include "offers/SpecialOfferManager.h"

#include <algorithm>
#include <set>

#include "cards/ChestManager.h"
#include "context/AppContext.h"
#include "context/LevelFlags.h"
#include "context/SceneContext.h"
#include "context/SessionState.h"
#include "context/Wallet.h"
#include "economy_ui/MasterCanvasUIManager.h"
#include "offers/SpecialOfferPopup.h"
#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Clock.h"
#include "platform/JsonInput.h"
#include "platform/Layout.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "platform/Stores.h"
#include "services/GameAnalyticsManager.h"
#include "services/IABManager.h"
#include "shop/ShopManager.h"
#include "ui/UIManager.h"

namespace bv {

SpecialOfferManager::SpecialOfferManager(AppContext& app, IABManager& iab) : app_(app), iab_(iab) {}

SpecialOfferManager::~SpecialOfferManager() = default;

// The list is loaded before the events are subscribed, so the first tick or prepared level finds
// it ready.
void SpecialOfferManager::Init() {
    Load();
    // As the level screen's tick starts: the first pass asks for the lowest time itself.
    specialOfferTimeIsRunning_ = true;
    UIManager& ui = Scene().uiManager;
    subscriptions_.push_back(ui.OneSecondTick.Subscribe([this](int now) { Tick(now); }));
    subscriptions_.push_back(ui.LevelPrepared.Subscribe([this] { CheckForSpecialOffer(); }));
    // The icon is made only while there is none. If the HUD or the template is missing, icon_
    // stays null and the offers still work through the popup and the shop, so code that uses the
    // icon must check it first.
    if (!icon_) {
        Node* hud = Scene().scene.Find("HUD");
        std::string error;
        auto made = app_.layouts.InstantiateTemplate(kLayout, "specialOfferIcon", &error);
        if (!hud || !made) {
            app_.log.Error("Special offers: no countdown icon (" + (hud ? error : std::string("no HUD")) +
                           ")");
        } else {
            // Hidden until EnableSpecialOfferIcon finds it a time to show.
            made->SetActive(false);
            icon_ = &hud->AddChild(std::move(made));
            if (Node* button = icon_->FindPath("specialOfferButton"); button && button->button)
                button->button->onClick.push_back([this] { OnSpecialOfferIconClicked(); });
        }
    }
}

void SpecialOfferManager::Start() {
    ShowSpecialOfferPopups();
}

// The purchase callback holds its own share of alive_ and reads it before it touches this object.
// Clearing the flag therefore turns a late answer into nothing instead of a call on a destroyed
// manager.
void SpecialOfferManager::OnDestroy() {
    *alive_ = false;
    // A purchase still open with the market is then paid through the unclaimed grant of the next
    // scene, which finds the offer again by its product.
    if (askedMarket_) iab_.ForgetRequester();
    subscriptions_.clear();
}

// --- the stored list ------------------------------------------------------------------------------

void SpecialOfferManager::LoadStored() {
    // Cleared first, so a missing or unreadable text leaves an empty list, which Load then fills
    // with the default offers if the market is ready. Repairs made below stay in memory until the
    // next SaveList.
    specialOfferList.clear();
    std::optional<std::string> text = app_.store.Get(kStoreKey);
    if (!text) return;
    JsonInputError error;
    std::optional<nlohmann::json> doc = ParseJsonInput(*text, &error);
    if (!doc || !doc->is_array()) {
        app_.log.Error(std::string(kStoreKey) + ": " +
                       NotWhatWasExpected("is not a JSON list", doc.has_value(), error) +
                       "; no offer is kept");
        return;
    }
    const std::int64_t now = app_.clock.NowUtcSeconds();
    // Built before the loop as the source of replacements for damaged records, with the prices the
    // market gives now.
    const std::vector<SpecialOffer> defaults = DefaultSpecialOffers(iab_.Products(), app_.build.MARKET_NAME);
    std::set<int> seen;
    for (std::size_t i = 0; i < doc->size(); ++i) {
        const nlohmann::json& record = (*doc)[i];
        std::string why;
        std::optional<SpecialOffer> offer = SpecialOffer::FromJson(record, &why);
        const std::string where = std::string(kStoreKey) + ": record " + std::to_string(i);
        if (!offer) {
            // A damaged record becomes the game's own offer of that ID, not started, when the ID can
            // still be read; otherwise it is left out.
            std::optional<int> id;
            // The ID is read on its own here, because FromJson returns nothing at all when any
            // field is bad.
            if (record.is_object())
                if (auto it = record.find("ID"); it != record.end()) id = JsonWhole<int>(*it);
            auto fallback = std::find_if(defaults.begin(), defaults.end(),
                                         [&](const SpecialOffer& d) { return id && d.ID == *id; });
            if (fallback == defaults.end()) {
                app_.log.Error(where + " is damaged (" + why + "); it is left out");
                continue;
            }
            app_.log.Error(where + " is damaged (" + why + "); offer " + std::to_string(*id) +
                           " starts over as the game made it");
            offer = *fallback;
        }
        // The first record of an ID wins. Find, the shop box names and the shown flags all go by
        // ID, so two offers sharing one could not be told apart.
        if (!seen.insert(offer->ID).second) {
            app_.log.Error(where + " repeats offer " + std::to_string(offer->ID) + "; it is left out");
            continue;
        }
        // An end further away than the offer's whole run is a damaged time or a clock set back: the
        // offer keeps no more than its full run from now.
        if (offer->Started && offer->EndTimestamp > now + offer->ActiveDuration) {
            app_.log.Error(where + ": offer " + std::to_string(offer->ID) + " ends " +
                           std::to_string(offer->EndTimestamp - now) +
                           " s from now, more than it runs; it ends " +
                           std::to_string(offer->ActiveDuration) + " s from now");
            // The cast cannot overflow, since the new end lies before the stored one, which was
            // already an int. With a run of 172800 seconds, an end 200000 seconds away is pulled
            // in to 172800.
            offer->EndTimestamp = static_cast<int>(now + offer->ActiveDuration);
        }
        specialOfferList.push_back(std::move(*offer));
    }
}

// On a first run whatever the store held is dropped, and the empty list is saved. The default
// offers need the market's prices, so without a connected market the list stays empty and
// CheckForSpecialOffer tries again later.
void SpecialOfferManager::Load() {
    LoadStored();
    if (Scene().session.FirstRun) {
        specialOfferList.clear();
        SaveList();
    }
    if (!specialOfferList.empty() || !iab_.IABInitialized()) return;
    app_.log.Info(std::string("specialOfferList FirstRun: ") + (Scene().session.FirstRun ? "True" : "False"));
    specialOfferList = DefaultSpecialOffers(iab_.Products(), app_.build.MARKET_NAME);
    SaveList();
}

// The whole list is rewritten each time, as it is stored as one text under one key.
void SpecialOfferManager::SaveList() {
    auto list = nlohmann::ordered_json::array();
    for (const SpecialOffer& offer : specialOfferList) list.push_back(offer.ToJson());
    app_.store.Set(kStoreKey, list.dump());
}

void SpecialOfferManager::Save() {
    SaveList();
}

// The pointer leads into the vector, so it must not be kept across a Load, which rebuilds the
// list. Code that waits for the market keeps the ID instead.
SpecialOffer* SpecialOfferManager::Find(int id) {
    for (SpecialOffer& offer : specialOfferList)
        if (offer.ID == id) return &offer;
    return nullptr;
}

int SpecialOfferManager::GetSpecialOfferWithLowestTime() {
    app_.log.Info("GetSpecialOfferWithLowestTime: specialOfferListCount: " +
                  std::to_string(specialOfferList.size()));
    const std::int64_t now = app_.clock.NowUtcSeconds();
    // Zero stands for "none running yet" during the search and for "none running" in the result.
    // Remaining times of 300, 0 and 120 give 120.
    int lowest = 0;
    for (const SpecialOffer& offer : specialOfferList) {
        const int left = offer.GetRemainingTime(now);
        if (left > 0 && (lowest == 0 || left < lowest)) lowest = left;
    }
    return lowest;
}

// --- starting and showing -------------------------------------------------------------------------

void SpecialOfferManager::CheckForSpecialOffer() {
    // Runs at each prepared level and does two things for an offer: it starts one whose turn has
    // come, and it turns the icon on for one with time left. An offer started here goes through
    // both in the same pass, since starting gives it an end.
    const SessionState& session = Scene().session;
    if (session.currentLevelNumber < kFirstOfferLevel) return;
    // A market that connected after the scene opened (the desktop's sandbox takes a moment) gets its
    // list at the first level start after it did.
    if (specialOfferList.empty() && iab_.IABInitialized()) Load();
    const std::int64_t now = app_.clock.NowUtcSeconds();
    const PlayerPrefsManager& prefs = app_.prefs;
    for (SpecialOffer& offer : specialOfferList) {
        // A player who has paid once is offered nothing more.
        if (prefs.FirstPurchase()) continue;
        // The preferences hold their own record of the starter pack. Started there with an end of
        // 0, it is not offered again, whatever the list says.
        if (offer.OfferType == SpecialOfferType::StarterPack && prefs.SpecialOfferEndTimestamp() == 0 &&
            prefs.StarterPackStarted())
            continue;
        // An offer waits until the player is past the first level of its area, and Started keeps
        // it from beginning a second time.
        if (offer.AreaNumber == session.currentArea && !offer.Started &&
            session.CurrentLevelNumberInArea > 1) {
            offer.Started = true;
            offer.IsRunning = true;
            // Added and capped in 64 bits before narrowing, because the end is stored as an int.
            offer.EndTimestamp =
                static_cast<int>(std::min<std::int64_t>(now + offer.ActiveDuration, INT32_MAX));
            // Marks this offer as seen, so ShowSpecialOfferPopups passes over it.
            isSpecialOfferPopupShown[static_cast<std::size_t>(offer.ID)] = true;
            ShowSpecialOfferPopup(offer);
            AddSpecialOfferToShop(offer);
            app_.levelFlags.specialOfferPopupIsShown = true;
            // Saved at once so the end survives a restart; otherwise the offer would load as not
            // started and could begin a fresh full run.
            SaveList();
            app_.gameAnalytics.NewDesignEvent(std::string(SpecialOfferTypeName(offer.OfferType)) + ":Start",
                                              offer.ID);
        }
        if (offer.GetRemainingTime(now) > 0) {
            EnableSpecialOfferIcon(true);
            offer.IsRunning = true;
        }
    }
}

// Brings back offers that were already running when the scene opened. Only one popup is queued,
// guarded by a flag in levelFlags, but each running offer not yet marked as shown gets its shop
// box.
void SpecialOfferManager::ShowSpecialOfferPopups() {
    const std::int64_t now = app_.clock.NowUtcSeconds();
    for (const SpecialOffer& offer : specialOfferList) {
        if (offer.GetRemainingTime(now) <= 0 || isSpecialOfferPopupShown[static_cast<std::size_t>(offer.ID)])
            continue;
        if (!app_.levelFlags.specialOfferPopupIsShown) {
            ShowSpecialOfferPopup(offer);
            app_.levelFlags.specialOfferPopupIsShown = true;
        }
        AddSpecialOfferToShop(offer);
    }
}

// One popup serves all the offers, so its view is filled with this offer before it is queued. If
// the popup or its component is missing, nothing is queued.
void SpecialOfferManager::ShowSpecialOfferPopup(const SpecialOffer& offer) {
    Popup* popup = app_.popups.Get(kPopup);
    auto* view = popup ? popup->root->GetComponent<SpecialOfferPopup>() : nullptr;
    if (!view) return;
    view->InitSpecialOfferPopup(offer);
    app_.popups.Enqueue(kPopup);
}

// Can be called repeatedly for the same offer: a live box with its name ends the call early.
// Inactive or destroyed boxes do not count, so they do not block a new one.
void SpecialOfferManager::AddSpecialOfferToShop(const SpecialOffer& offer) {
    Node* body = Scene().shop.SpecialOfferBody();
    if (!body) return;
    const std::string name = "specialOfferBox" + std::to_string(offer.ID);
    for (const auto& child : body->Children())
        if (child->name == name && child->ActiveSelf() && !child->IsDestroyed()) return;
    std::string error;
    auto made = app_.layouts.InstantiateTemplate(kLayout, "specialOfferBox", &error);
    if (!made) {
        app_.log.Error("Special offers: no shop box (" + error + ")");
        return;
    }
    // This name is what the duplicate check above looks for on the next call.
    made->name = name;
    // Persian reads from the right: the box's parts swap sides, as the shop's tiles do.
    if (app_.localization.IsRightToLeft()) MirrorChildrenX(*made);
    Node& box = body->AddChild(std::move(made));
    // The same component runs the box and the popup. A box has no popup of its own and passes
    // null, while OnPopupBuilt passes the popup.
    box.AddComponent<SpecialOfferPopup>(app_, *this, box, nullptr).InitSpecialOfferPopup(offer);
    // The section shows whenever it holds a box: a running offer stays buyable even once the icon is
    // off (after a first purchase).
    if (Node* section = Scene().shop.SpecialOfferSection()) section->SetActive(true);
    ShopBoxesChanged();
}

void SpecialOfferManager::ShopBoxesChanged() {
    Scene().shop.SpecialOffersChanged();
}

Node* SpecialOfferManager::Icon() {
    return icon_;
}

bool SpecialOfferManager::IconShown() const {
    return icon_ && icon_->ActiveSelf();
}

// Keeps the end as a wall-clock time rather than a count of ticks: at time 1000 with 120 seconds
// left, iconEnd_ is 1120. Tick subtracts the present time from it, so a skipped tick does not slow
// the countdown. Turning the icon off also hides the shop's section.
void SpecialOfferManager::EnableSpecialOfferIcon(bool isEnabled) {
    specialOfferTimeRemaining_ = isEnabled ? GetSpecialOfferWithLowestTime() : 0;
    iconEnd_ = app_.clock.NowUtcSeconds() + specialOfferTimeRemaining_;
    specialOfferTimeIsRunning_ = isEnabled;
    if (icon_) icon_->SetActive(isEnabled);
    if (Node* section = Scene().shop.SpecialOfferSection()) section->SetActive(isEnabled);
    ShopBoxesChanged();
}

// Does not hide the icon itself. With the end at 0, the next tick finds no time left and looks for
// another running offer, or turns the icon off if there is none.
void SpecialOfferManager::SpecialOfferBought() {
    specialOfferTimeRemaining_ = 0;
    iconEnd_ = 0;
}

void SpecialOfferManager::Tick(std::int64_t now) {
    if (!specialOfferTimeIsRunning_) return;
    std::int64_t left = std::max<std::int64_t>(0, iconEnd_ - now);
    // The icon's offer has run out or was bought. The next earliest end takes over, and its time
    // appears on the following tick, since this one returns before writing the label.
    if (left <= 0) {
        specialOfferTimeRemaining_ = GetSpecialOfferWithLowestTime();
        iconEnd_ = now + specialOfferTimeRemaining_;
        if (specialOfferTimeRemaining_ <= 0) EnableSpecialOfferIcon(false);
        return;
    }
    if (icon_)
        SetNodeText(icon_->Find("specialOfferTimer"), UIManager::GetTimeString(static_cast<double>(left)));
    // Holds one second less than the label just written: when the icon shows 90 seconds, this is
    // 89.
    specialOfferTimeRemaining_ = static_cast<int>(left - 1);
}

void SpecialOfferManager::OnSpecialOfferIconClicked() {
    // Opens the shop by running its button's own handlers. They are copied first, so a handler
    // that changes the button's list does not disturb the loop.
    if (Node* shop = Scene().master.shopViewButton; shop && shop->button)
        for (auto copy = shop->button->onClick; auto& f : copy) f();
    Scene().shop.ScrollTo(1);
    app_.gameAnalytics.NewDesignEvent("StarterPack:Click", Scene().wallet.Gems());
}

// --- buying -----------------------------------------------------------------------------------------

void SpecialOfferManager::PurchaseOffer(int id) {
    // Nothing is handed over here: the items come from GrantOffer once the market answers. An
    // unknown or already bought offer never reaches the market.
    const SpecialOffer* offer = Find(id);
    if (!offer || offer->Bought()) return;
    // Remembered because several offers can share a product, and a purchase claimed later names
    // only the product.
    pendingOffer_ = id;
    askedMarket_ = true;
    // The callback captures the ID, not the pointer, as the list may be rebuilt before the answer
    // comes.
    iab_.Purchase(
        [this, alive = alive_, id](ProductEnum) {
            if (*alive) GrantOffer(id);
        },
        offer->Product());
}

// Both ways of being paid meet here, the market's callback and GrantUnclaimed. The Bought check
// keeps a payment reported twice from granting twice, and true is returned only when this call did
// the granting.
bool SpecialOfferManager::GrantOffer(int id) {
    SpecialOffer* offer = Find(id);
    if (!offer) return false;
    if (offer->Bought()) {
        app_.log.Warning("Special offer " + std::to_string(id) +
                         " was bought already; it is not granted again");
        return false;
    }
    if (pendingOffer_ == id) pendingOffer_.reset();
    RemoveViewsOf(id);
    Wallet& wallet = Scene().wallet;
    const ResourceItem item{"IAB", "SpecialOffer"};
    // Stops at the shorter list, so an item without an amount is not granted.
    for (std::size_t i = 0; i < offer->Items.size() && i < offer->ItemsCount.size(); ++i) {
        const int count = offer->ItemsCount[i];
        switch (offer->Items[i]) {
            case SpecialOfferItemType::Gem:
                wallet.Grant(Currency::Gem, count, item);
                break;
            case SpecialOfferItemType::Coin:
                wallet.Grant(Currency::Coin, count, item);
                break;
            case SpecialOfferItemType::Energy:
                wallet.Grant(Currency::Energy, count, item, true);
                break;
            case SpecialOfferItemType::Chest: {
                // The chest is bought from the shop's own counter with gems handed over just before, so
                // it cannot fail for want of gems and leaves the balance as it was.
                ChestManager& chests = Scene().chests;
                const PlayerPrefsManager& prefs = app_.prefs;
                // For a chest the amount is its kind, from 1 to 3, and any other value grants no
                // chest.
                if (count == 3) {
                    wallet.Grant(Currency::Gem, prefs.UltraChestCost(),
                                 ResourceItem{"IAB", "SpecialOffer_UltraChest"});
                    chests.UltraChest();
                } else if (count == 2) {
                    wallet.Grant(Currency::Gem, prefs.PowerChestCost(),
                                 ResourceItem{"IAB", "SpecialOffer_PowerChest"});
                    chests.PowerChest();
                } else if (count == 1) {
                    wallet.Grant(Currency::Gem, prefs.BasicChestCost(),
                                 ResourceItem{"IAB", "SpecialOffer_BasicChest"});
                    chests.BasicChest();
                }
                break;
            }
        }
    }
    // Both fields are set because Bought() reads both. The end of 0 also takes the offer out of
    // the countdown, so this must be done before the next tick asks for the lowest time.
    offer->Started = true;
    offer->EndTimestamp = 0;
    app_.gameAnalytics.NewDesignEvent("StarterPack:Bought", offer->ID);
    SpecialOfferBought();
    SaveList();
    return true;
}

// Finds which offer a purchase belongs to when only its product is known. The default list sells
// SpecialOffer4 in areas 2, 4 and 7, so the product alone does not decide it: if the offer for
// area 2 has expired and the one for area 4 is running, the latter is picked. False means no offer
// here can take the purchase.
bool SpecialOfferManager::GrantUnclaimed(ProductEnum product) {
    const std::int64_t now = app_.clock.NowUtcSeconds();
    auto sells = [product](const SpecialOffer& o) { return o.Product() == product && !o.Bought(); };
    const SpecialOffer* pick = nullptr;
    if (pendingOffer_)
        if (const SpecialOffer* o = Find(*pendingOffer_); o && sells(*o)) pick = o;
    // Otherwise the running offer of that product that ends first, then the one that ran out last.
    if (!pick)
        for (const SpecialOffer& o : specialOfferList)
            if (sells(o) && o.GetRemainingTime(now) > 0 && (!pick || o.EndTimestamp < pick->EndTimestamp))
                pick = &o;
    // A payment can arrive after the time has run out. An expired offer keeps its end, so it can
    // still be matched, whereas a bought one is ruled out by sells.
    if (!pick)
        for (const SpecialOffer& o : specialOfferList)
            if (sells(o) && o.Started && (!pick || o.EndTimestamp > pick->EndTimestamp)) pick = &o;
    if (!pick) return false;
    app_.log.Info("Special offer " + std::to_string(pick->ID) +
                  " is paid through a purchase no popup waited for");
    return GrantOffer(pick->ID);
}

// The popup may be showing a different offer, so its ID is compared before it is told of the sale.
// The same test picks the matching boxes in the shop.
void SpecialOfferManager::RemoveViewsOf(int id) {
    if (Popup* popup = app_.popups.Get(kPopup))
        if (auto* view = popup->root->GetComponent<SpecialOfferPopup>(); view && view->OfferId() == id)
            view->OfferBought();
    bool removed = false;
    if (Node* body = Scene().shop.SpecialOfferBody())
        for (const auto& child : body->Children())
            if (auto* box = child->GetComponent<SpecialOfferPopup>();
                box && box->OfferId() == id && !child->IsDestroyed()) {
                box->OfferBought();
                removed = true;
            }
    // The shop is told once after the loop, and only if a box was removed.
    if (removed) ShopBoxesChanged();
}

// Called for each popup that FitOfferPopup does not recognise, hence the name check.
// ShowSpecialOfferPopup depends on the component added here.
void SpecialOfferManager::OnPopupBuilt(Popup& popup) {
    if (popup.name == kPopup) popup.root->AddComponent<SpecialOfferPopup>(app_, *this, *popup.root, &popup);
}

}  // namespace bv
