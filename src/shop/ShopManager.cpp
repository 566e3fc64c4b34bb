/*
 * Runs the shop view, from its buttons and layout to the granting of what was bought. Init builds
 * the view and hooks its buttons, and the view's shown and hidden callbacks then refresh prices,
 * restack the sections and switch scrolling on and off. A purchase goes to the purchase manager
 * and comes back through onSuccessfulPurchase, which pays the gems and retires a one-time offer.
 * The free chest depends on a timestamp in the preferences, checked against the clock by the
 * shop's own routine or by an outside tick. Sections are found by name and placed by
 * StackSections, which must run after any change to their visibility or height.
 */
#include "shop/ShopManager.h"

#include <algorithm>
#include <string>

#include "cards/ChestManager.h"
#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "context/Wallet.h"
#include "economy_ui/AudioManager.h"
#include "economy_ui/MasterCanvasUIManager.h"
#include "economy_ui/ScrollViewHelper.h"
#include "economy_ui/UIHelper.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Popups.h"
#include "platform/ScrollRect.h"
#include "platform/World.h"
#include "services/GameAnalyticsManager.h"
#include "services/IABManager.h"
#include "services/MetrixManager.h"
#include "shop/ShopTables.h"

namespace bv {

namespace {

// A null node is accepted, so callers can pass a lookup's result straight in. SetActive is called
// only on a real change.
void SetShown(Node* n, bool shown) {
    if (n && n->ActiveSelf() != shown) n->SetActive(shown);
}

std::string Numbered(const char* prefix, int n, const char* suffix = "") {
    return prefix + std::to_string(n) + suffix;
}

// Room between two sections of the list, and above the first and below the last.
constexpr float kSectionGap = 0.35f;

}  // namespace

// Null when the view does not exist or has no node of that name; callers have to allow for both.
Node* ShopManager::ViewNode(const std::string& name) {
    Popup* view = ShopView();
    return view ? view->root->Find(name) : nullptr;
}

Popup* ShopManager::ShopView() {
    return app_.popups.GetView(kCategory, kView);
}

// Without a view nothing is bound, yet the "GoToShop" subscription and the handler for unclaimed
// purchases are still set up.
void ShopManager::Init() {
    if (Popup* view = ShopView()) BuildView(*view);
    subscriptions_.push_back(app_.popups.Subscribe("GoToShop", [this] { OpenShop(); }));
    // A purchase whose requester is gone (its popup closed, or the game restarted before the market
    // answered) is paid here.
    iab_.SetGrantForUnclaimed([this](ProductEnum product) { onSuccessfulPurchase(product); });
}

// The action is added to the button's list, not put in place of what is there, so binding the same
// view twice would run it twice per click. A missing button is logged and skipped, and the rest of
// the view still gets bound.
void ShopManager::BindButton(Node& root, const char* name, std::function<void()> action) {
    Node* n = root.Find(name);
    if (!n) {
        app_.log.Error(std::string("Shop view: no button ") + name);
        return;
    }
    if (!n->button) n->button = ButtonPart{};
    n->button->onClick.push_back(std::move(action));
}

// Meant to run once per view: it adds click handlers, a scroll helper and the shown and hidden
// callbacks, none of which replace earlier ones.
void ShopManager::BuildView(Popup& view) {
    Node& root = *view.root;
    BindButton(root, "shopViewCloseBtn", [this] { CloseShop(); });
    BindButton(root, "buttonFreeChest", [this] { OnFreeChestButtonClick(); });
    BindButton(root, "basicChestBuyBtn", [this] { OnBasicChestButtonClick(); });
    BindButton(root, "powerChestBuyBtn", [this] { OnPowerChestButtonClick(); });
    BindButton(root, "ultraChestBuyBtn", [this] { OnUltraChestButtonClick(); });
    for (const GemPackage& p : kGemPackages) {
        // The row is captured by value, so each button keeps its own package after the loop has
        // moved on.
        BindButton(root, Numbered("gemButton", p.number).c_str(), [this, p] { PurchasePackage(p.product); });
        BindButton(root, Numbered("gemButton", p.number, "Off").c_str(),
                   [this, p] { PurchaseDiscountedPackage(p.number); });
        SetNodeText(root.Find(Numbered("gemPackage", p.number, "Amount")), std::to_string(p.gems));
        SetNodeText(root.Find(Numbered("discountedPackage", p.number, "Amount")), std::to_string(p.gems));
    }
    for (const GemToCoin& c : kGemToCoin) {
        BindButton(root, Numbered("gem2Coin", c.number, "Button").c_str(),
                   [this, c] { ConvertGemToCoin(c.number); });
        SetNodeText(root.Find(Numbered("gem2Coin", c.number, "Price")), std::to_string(c.gems));
        SetNodeText(root.Find(Numbered("gem2Coin", c.number, "Amount")), std::to_string(c.coins));
    }
    // Persian reads from the right: the tiles of each row, and the icon beside each price, swap sides.
    if (Node* content = root.Find("content"); content && app_.localization.IsRightToLeft())
        MirrorChildrenX(*content);
    auto& helper = root.AddComponent<ScrollViewHelper>();
    if (Node* viewport = root.Find("shopViewScrollRect"))
        helper.scrollRect = viewport->GetComponent<ScrollRect>();
    // Scrolling stays off until the view is shown; the callbacks below switch it on and off with
    // the view.
    helper.DisableScrollRect();
    view.onShown.push_back([this] {
        // The chest prices are preferences; the market's prices come when it is ready.
        Node& r = *ShopView()->root;
        SetNodeText(r.Find("basicChestPriceText"), std::to_string(app_.prefs.BasicChestCost()));
        SetNodeText(r.Find("powerChestPriceText"), std::to_string(app_.prefs.PowerChestCost()));
        SetNodeText(r.Find("ultraChestPriceText"), std::to_string(app_.prefs.UltraChestCost()));
        UpdateFreeChestTimer(app_.clock.NowUtcSeconds());
        StackSections();
        if (auto* h = r.GetComponent<ScrollViewHelper>()) h->EnableScrollRect();
        // Any earlier price routine is stopped first, so repeated openings leave one polling loop
        // at most.
        StopRoutine(prices_);
        prices_ = StartRoutine(PriceRoutine());
    });
    view.onHidden.push_back([this] {
        StopRoutine(prices_);
        if (auto* h = ShopView()->root->GetComponent<ScrollViewHelper>()) h->DisableScrollRect();
        OnHideView();
    });
    // Availability is settled before the stacking below, which makes room only for active
    // sections.
    CheckDiscountedPackageAvailability();
    // Nothing fills the special offers yet; the section shows once something is in its body.
    StackSections();
    // The catalogue's objects of the shop live in this view.
    Scene().master.FindObjects();
}

void ShopManager::StackSections() {
    Node* content = ViewNode("content");
    if (!content) return;
    if (Node* offers = ViewNode("shopSpecialOfferSection")) {
        Node* body = offers->Find("shopSpecialOfferBody");
        bool any = false;
        if (body)
            for (const auto& child : body->Children()) any = any || child->ActiveSelf();
        // This step can only hide the offers section; OnHideView is where it gets switched on
        // again.
        if (!any) SetShown(offers, false);
    }
    float height = kSectionGap;
    for (const auto& child : content->Children())
        if (child->ActiveSelf()) height += child->size.y + kSectionGap;
    float top = height / 2 - kSectionGap;
    for (const auto& child : content->Children()) {
        if (!child->ActiveSelf()) continue;
        child->SetLocalPosition({child->LocalPosition().x, top - child->size.y / 2});
        top -= child->size.y + kSectionGap;
    }
    content->size = {content->size.x, height};
    content->Touch();
}

// Tries at once, then once a second until the prices can be written. After that the routine ends,
// and the next opening of the view starts a new one.
Routine ShopManager::PriceRoutine() {
    while (!WritePrices()) co_await Wait(1.0);
}

// The product's enum value is its index in the market's list. A list too short for a product
// leaves that label as it was, and the result is still true, so polling stops.
bool ShopManager::WritePrices() {
    const auto& products = iab_.Products();
    if (!iab_.IABInitialized() || products.empty()) return false;
    for (const GemPackage& p : kGemPackages) {
        const auto full = static_cast<std::size_t>(p.product);
        const auto off = static_cast<std::size_t>(p.discounted);
        if (full < products.size())
            SetNodeText(ViewNode(Numbered("package", p.number, "PriceText")), products[full].price);
        if (off < products.size())
            SetNodeText(ViewNode(Numbered("discountedPackage", p.number, "PriceText")), products[off].price);
    }
    return true;
}

void ShopManager::OpenShop() {
    if (!ShopView()) return;
    app_.popups.ShowView(kCategory, kView);
}

void ShopManager::CloseShop() {
    app_.popups.HideView(kCategory, kView);
}

bool ShopManager::ShopVisible() const {
    return app_.popups.IsViewVisible(kCategory, kView);
}

// Out-of-range positions are clamped, and the call does nothing while the view or its helper is
// missing.
void ShopManager::ScrollTo(float position) {
    Popup* view = ShopView();
    if (auto* h = view ? view->root->GetComponent<ScrollViewHelper>() : nullptr)
        h->ScrollTo(std::clamp(position, 0.0f, 1.0f));
}

void ShopManager::ShowSpecialOffers() {
    OpenShop();
    ScrollTo(1);
}

// The sections are hidden before opening so that the shown callback already stacks the short list.
// The scroll comes last because its position relates to the final content height. OnHideView
// undoes the folding.
void ShopManager::ShowGemPackages() {
    if (!ShopView()) return;
    SetShown(ViewNode("shopLootBoxSection"), false);
    SetShown(ViewNode("shopSpecialOfferSection"), false);
    OpenShop();
    StackSections();
    ScrollTo(0);
}

// Called when the view hides, so the next ordinary opening starts from the full list.
void ShopManager::OnHideView() {
    SetShown(ViewNode("shopLootBoxSection"), true);
    Node* icon = Scene().master.Get("specialOfferIcon");
    // A running offer keeps its box even when the icon is off (after a first purchase).
    bool boxes = false;
    if (Node* body = SpecialOfferBody())
        for (const auto& child : body->Children()) boxes = boxes || child->ActiveSelf();
    // The icon alone does not keep the section open: StackSections hides it again when the body
    // has no active box.
    SetShown(ViewNode("shopSpecialOfferSection"), boxes || (icon && icon->ActiveInHierarchy()));
    StackSections();
}

Node* ShopManager::SpecialOfferSection() {
    return ViewNode("shopSpecialOfferSection");
}

Node* ShopManager::SpecialOfferBody() {
    return ViewNode("shopSpecialOfferBody");
}

// Example: a section of height 5 with a body of 4 has a band of 1. Boxes of 2 and 3 make the body
// 2 + 0.35 + 3 = 5.35 and the section 6.35. The body's centre is then 3.175 - 1 - 2.675 = -0.5, so
// its lower edge meets the section's at -3.175. The band is measured before either size changes;
// taken later, it would mix old and new heights.
void ShopManager::SpecialOffersChanged() {
    Node* section = SpecialOfferSection();
    Node* body = SpecialOfferBody();
    if (!section || !body) return;
    // The title's band stays as the layout has it; the body grows by one box per running offer.
    const float band = section->size.y - body->size.y;
    float height = 0;
    std::vector<Node*> boxes;
    // A box already marked destroyed may still be among the children, so it is left out and takes
    // no room.
    for (const auto& child : body->Children())
        if (child->ActiveSelf() && !child->IsDestroyed()) {
            boxes.push_back(child.get());
            height += child->size.y + (boxes.size() > 1 ? kSectionGap : 0);
        }
    // With no boxes the body keeps its present height rather than shrinking to nothing;
    // StackSections then hides the whole section.
    const float bodyHeight = boxes.empty() ? body->size.y : height;
    float top = bodyHeight / 2;
    for (Node* box : boxes) {
        box->SetLocalPosition({0, top - box->size.y / 2});
        top -= box->size.y + kSectionGap;
    }
    section->size = {section->size.x, band + bodyHeight};
    body->size = {body->size.x, bodyHeight};
    // The body hangs below the title band, whatever its height.
    body->SetLocalPosition({body->LocalPosition().x, section->size.y / 2 - band - bodyHeight / 2});
    if (Node* title = ViewNode("shopSpecialOfferTitle"))
        title->SetLocalPosition({title->LocalPosition().x, section->size.y / 2 - band / 2});
    section->Touch();
    body->Touch();
    // The section's height has changed, so the sections around it have to move as well.
    StackSections();
}

// Nothing is granted here; the gems come only when the purchase manager calls back with the
// product.
void ShopManager::PurchasePackage(ProductEnum product) {
    iab_.Purchase([this](ProductEnum bought) { onSuccessfulPurchase(bought); }, product);
}

// Package numbers start at 1 and the table at 0, so number 4 reads row 3. The range check has to
// come first to keep that index inside the table.
void ShopManager::PurchaseDiscountedPackage(int number) {
    if (number < 1 || number > 6 || DiscountedPackageBoughtBefore(app_.prefs, number)) return;
    PurchasePackage(kGemPackages[static_cast<std::size_t>(number - 1)].discounted);
}

// Handles both purchases made here and unclaimed ones passed on by the purchase manager. A product
// with no gem package is reported with an amount of 0 and changes no balance.
void ShopManager::onSuccessfulPurchase(ProductEnum product) {
    const GemPackage* package = FindGemPackage(product);
    const int gems = package ? package->gems : 0;
    const ResourceItem item{"IAP", ProductName(product)};
    Wallet& wallet = Scene().wallet;
    if (gems > 0) {
        wallet.Grant(Currency::Gem, gems, item);
        PlayPickUp();
        // The full-price and discounted products of a package share one table row and one gem
        // amount; only the button the effect starts from differs, such as "gemButton4" or
        // "gemButton4Off".
        const bool off = IsDiscounted(product);
        if (Node* from = ViewNode(Numbered("gemButton", package->number, off ? "Off" : "")))
            Scene().master.SpawnGemEffect(*from);
    } else {
        wallet.Report(true, Currency::Gem, 0, item);
    }
    DiscountedPackageBought(product);
}

// Numbers outside 1 to 3 are ignored. The balance is checked before anything moves, so a player
// short of gems gets the notice and neither currency changes.
void ShopManager::ConvertGemToCoin(int number) {
    if (number < 1 || number > 3) return;
    const GemToCoin& row = kGemToCoin[static_cast<std::size_t>(number - 1)];
    Wallet& wallet = Scene().wallet;
    if (wallet.Gems() < row.gems) return NotEnoughGems();
    // A conversion reports its two halves to GameAnalytics before it reports them to Metrix, so the
    // amounts move here unreported and the four events follow in that order.
    wallet.Spend(Currency::Gem, row.gems);
    wallet.Grant(Currency::Coin, row.coins);
    const auto sink = GAResourceFlowType::Sink;
    const auto source = GAResourceFlowType::Source;
    app_.gameAnalytics.NewResourceEvent(sink, "Gem", row.gems, "GemToCoin", row.itemId);
    app_.gameAnalytics.NewResourceEvent(source, "Coin", row.coins, "GemToCoin", row.itemId);
    app_.metrix.NewResourceEvent(sink, "Gem", row.gems, "GemToCoin", row.itemId);
    app_.metrix.NewResourceEvent(source, "Coin", row.coins, "GemToCoin", row.itemId);
    PlayPickUp();
    if (Node* from = ViewNode(Numbered("gem2Coin", number, "Button"))) Scene().master.SpawnCoinEffect(*from);
}

void ShopManager::NotEnoughGems() {
    Scene().ui.Notify(app_.localization.Get("Not enough Gem"), PopupMode::WithSlideUp);
}

void ShopManager::PlayPickUp() {
    app_.audio.PlayOneShot(app_.audio.midAudioSource, AudioManager::pickUp);
}

// The wait is worked out afresh from the clock, so the click does not depend on how old the last
// tick is. After the chest opens, the new timestamp is stored before the second update, because
// that update reads it back to swap the button for the countdown.
void ShopManager::OnFreeChestButtonClick() {
    UpdateFreeChestTimer(app_.clock.NowUtcSeconds());
    if (freeChestTimeRemaining_ > 0) return;
    Scene().chests.FreeChest();
    app_.prefs.SetLastOpenFreeChestTimestamp(app_.clock.NowUtcSeconds());
    freeChestTimeRemaining_ = PlayerPrefsManager::FreeChestTimeoutSec;
    UpdateFreeChestTimer(app_.clock.NowUtcSeconds());
}

void ShopManager::OnBasicChestButtonClick() {
    Scene().chests.BasicChest();
}
void ShopManager::OnPowerChestButtonClick() {
    Scene().chests.PowerChest();
}
void ShopManager::OnUltraChestButtonClick() {
    Scene().chests.UltraChest();
}

void ShopManager::CheckDiscountedPackageAvailability() {
    // Packages 1 to 3 are not offered cheaper on this screen (their buttons stay as the layout has
    // them); 4 to 6 show until bought.
    bool anyLeft = false;
    for (int n = 4; n <= 6; ++n) {
        const bool left = !DiscountedPackageBoughtBefore(app_.prefs, n);
        SetShown(ViewNode(Numbered("discountedPackage", n, "Button")), left);
        anyLeft = anyLeft || left;
    }
    // The section is only ever hidden here, never shown, so one that the layout has switched off
    // stays off.
    if (!anyLeft) SetShown(ViewNode("shopDiscountedPackageSection"), false);
}

// The discount test also protects the lookup below, whose result is used without a null check.
void ShopManager::DiscountedPackageBought(ProductEnum product) {
    if (!IsDiscounted(product)) return;
    const int number = FindGemPackage(product)->number;
    // The purchase is recorded in the preferences, which is what makes PurchaseDiscountedPackage
    // refuse this number from now on.
    MarkDiscountedPackageBought(app_.prefs, number);
    SetShown(ViewNode(Numbered("discountedPackage", number, "Button")), false);
    // The section folds away with its last offer rather than standing empty until the next start.
    if (Node* section = ViewNode("shopDiscountedPackageSection")) {
        bool any = false;
        // All six numbers are looked at, unlike the check at start-up: an active button for
        // packages 1 to 3 also keeps the section open. Numbers without a button are skipped.
        for (int n = 1; n <= 6; ++n)
            if (Node* b = section->Find(Numbered("discountedPackage", n, "Button")))
                any = any || b->ActiveSelf();
        if (!any) SetShown(section, false);
    }
    StackSections();
}

void ShopManager::ComputeFreeChestTimeRemaining() {
    UpdateFreeChestTimer(app_.clock.NowUtcSeconds());
}

// Everything is derived from the stored timestamp and the given time, so a missed or repeated tick
// does not make the countdown drift.
void ShopManager::UpdateFreeChestTimer(int nowUtcSeconds) {
    const int stored = app_.prefs.LastOpenFreeChestTimestamp();
    const FreeChestWait wait = ComputeFreeChestWait(stored, nowUtcSeconds);
    if (wait.damaged) {
        app_.log.Error("Free chest: the stored opening time " + std::to_string(stored) +
                       " is after now or impossible; the four hours start again now");
        // Storing the current time replaces the bad value, so later calls count from a usable
        // start.
        app_.prefs.SetLastOpenFreeChestTimestamp(nowUtcSeconds);
    }
    freeChestTimeRemaining_ = wait.remaining;
    ShowFreeChestReady(freeChestTimeRemaining_ == 0);
    // At zero the label keeps its old text, which does not show because the timer box has just
    // been hidden.
    if (freeChestTimeRemaining_ > 0)
        SetNodeText(ViewNode("textFreeChestRemainingTime"), FormatCountdown(freeChestTimeRemaining_));
}

// The button with its hint and the timer box are never wanted together, so one flag drives all
// three.
void ShopManager::ShowFreeChestReady(bool ready) {
    SetShown(ViewNode("buttonFreeChest"), ready);
    SetShown(ViewNode("freeChestHint"), ready);
    SetShown(ViewNode("freeChestTimerBox"), !ready);
}

Routine ShopManager::OwnTick() {
    while (!externalTick_) {
        co_await Wait(1.0);
        // The flag is tested again because UseExternalTick may have been called during the wait.
        if (!externalTick_) UpdateFreeChestTimer(app_.clock.NowUtcSeconds());
    }
}

// Works before Start too: the flag alone then keeps the shop's own routine from being started.
void ShopManager::UseExternalTick() {
    externalTick_ = true;
    StopRoutine(tick_);
}

// The first update comes before the routine, which waits a full second before its own; without it
// the button and timer would show the layout's state until then.
void ShopManager::Start() {
    ComputeFreeChestTimeRemaining();
    if (!externalTick_) tick_ = StartRoutine(OwnTick());
}

// The "GoToShop" handler captures this component, so its subscription must not outlive it.
void ShopManager::OnDestroy() {
    subscriptions_.clear();
}

}  // namespace bv
