/*
 * Builds and drives the card list, the properties popups and the replace-race popup. MakeCard
 * creates the views and records plain pointers to them, which refreshes walk and Forget removes,
 * so a view must be forgotten before it dies. The list is built once, on first use, and its show
 * and hide handlers refresh it and switch scrolling. Popup buttons are bound once per popup and
 * act on whichever card was set last, so SetPropertiesCard or ShowReplaceActiveRacePopup has to
 * run before a click can do anything.
 */
#include "cards/CardScreens.h"

#include <algorithm>

#include "board/TowerManager.h"
#include "cards/Card.h"
#include "cards/CardManager.h"
#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Layout.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Popups.h"
#include "platform/ScrollRect.h"
#include "platform/World.h"

namespace bv {

namespace {

// The card list's rows: the board's cards and the rewards first, then one row per race in tier
// order, the gem cards last.
const std::vector<std::vector<CardName>>& ListRows() {
    using C = CardName;
    // The position in this table is the position on screen: outer index for the row, inner for the
    // column. A card left out gets no list view, and ListCard returns null for it.
    static const std::vector<std::vector<CardName>> rows{
        {C::TowerSpawner, C::TowerSpot, C::Energy, C::Coin},
        {C::SingleTargetTower1, C::SingleTargetTower2, C::SingleTargetTower3, C::SingleTargetTower4},
        {C::PoisonTower1, C::PoisonTower2, C::PoisonTower3, C::PoisonTower4},
        {C::FreezTower1, C::FreezTower2, C::FreezTower3, C::FreezTower4},
        {C::SplashTower1, C::SplashTower2, C::SplashTower3, C::SplashTower4},
        {C::BreakTower1, C::BreakTower2, C::BreakTower3, C::BreakTower4},
        {C::Gem5, C::Gem20, C::Gem50},
    };
    return rows;
}

constexpr float kColumnStep = 2.45f;
constexpr float kRowStep = 3.25f;
constexpr float kListMargin = 0.5f;

Rarity RarityOfTier(TowerType tier) {
    // The cast needs both enums to number their values alike; reordering one would give towers the
    // wrong rarity.
    return static_cast<Rarity>(static_cast<int>(tier));
}

}  // namespace

std::string CardScreens::ListNodeName(CardName name) {
    // The four fixed names break the general pattern, and lookups by node name depend on the exact
    // text.
    switch (name) {
        case CardName::SingleTargetTower1:
            return "singleShotCard";
        case CardName::TowerSpawner:
            return "towerSpawnerCard";
        case CardName::FreezTower3:
            return "freezeTower3Card";
        case CardName::BreakTower1:
            return "breakTower1Card";
        default:
            return std::string("card") + CardNameText(name);
    }
}

Card& CardScreens::MakeCard(const CardDefinition& d, Node& parent, const std::string& nodeName) {
    std::string error;
    auto node = app_.layouts.InstantiateTemplate("cards", "card", &error);
    if (!node) {
        app_.log.Error("Card view " + nodeName + ": " + error);
        // An empty node stands in when the template fails, so the returned reference is valid and
        // the remaining cards are still built.
        node = std::make_unique<Node>();
    }
    node->name = nodeName;
    Node& added = parent.AddChild(std::move(node));
    Card& card = added.AddComponent<Card>(d, Scene(), *this);
    cards_.push_back(&card);
    return card;
}

Popup* CardScreens::CardsView() {
    Popup* view = app_.popups.GetView(kCategory, kCardsView);
    // The empty list doubles as the "not built yet" mark, which keeps the cards and handlers from
    // being added twice.
    if (view && listCards_.empty()) BuildCardList(*view);
    return view;
}

void CardScreens::BuildCardList(Popup& view) {
    Node* content = view.root->FindPath("cardsViewScrollRect/content");
    if (!content) content = view.root;
    const auto& rows = ListRows();
    // For the 7 rows this gives 2 * 0.5 + 3.25 * 7 = 23.75. Rows are placed around the content's
    // centre, so the first is at y = 9.75 and the last at -9.75.
    const float height = 2 * kListMargin + kRowStep * static_cast<float>(rows.size());
    content->size = {content->size.x, height};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        const float y = height / 2 - kListMargin - kRowStep * (static_cast<float>(r) + 0.5f);
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Centres each row on x = 0: four cards stand at -3.675, -1.225, 1.225 and 3.675,
            // three at -2.45, 0 and 2.45.
            float x = (static_cast<float>(c) - (static_cast<float>(row.size()) - 1) / 2) * kColumnStep;
            // Persian reads from the right: the tiers run right to left.
            if (app_.localization.Language() == "fa") x = -x;
            Card& card = MakeCard(CardCatalogue::Instance().Of(row[c]), *content, ListNodeName(row[c]));
            card.GetNode().SetLocalPosition({x, y});
            listCards_.push_back(&card);
        }
    }
    if (Node* lock = view.root->Find("BreakTowerLockImage"))
        if (Card* b1 = ListCard(CardName::BreakTower1)) {
            // Under the content the lock scrolls along with the Break row. It goes last among the
            // siblings, after all the cards; the count already includes it, hence the - 1.
            lock->SetParent(*content);
            lock->SetLocalPosition({0, b1->GetNode().LocalPosition().y});
            lock->SetSiblingIndex(content->Children().size() - 1);
        }
    ShowBreakLock();
    // The list scrolls while it shows and starts at its top each time.
    Node* viewport = view.root->Find("cardsViewScrollRect");
    if (auto* rect = viewport ? viewport->GetComponent<ScrollRect>() : nullptr) rect->SetScrollEnabled(false);
    // Records may have changed while the view was hidden, so each showing refreshes the cards and
    // the lock. The handlers keep the viewport pointer, which must live as long as the view.
    view.onShown.push_back([this, viewport] {
        RefreshCards();
        ShowBreakLock();
        if (auto* rect = viewport ? viewport->GetComponent<ScrollRect>() : nullptr) {
            rect->SetScrollEnabled(true);
            rect->SetNormalizedPosition(1);
        }
    });
    view.onHidden.push_back([viewport] {
        if (auto* rect = viewport ? viewport->GetComponent<ScrollRect>() : nullptr)
            rect->SetScrollEnabled(false);
    });
    if (Node* close = view.root->Find("cardsViewCloseBtn"); close && close->button)
        close->button->onClick.push_back([this] { CloseCardsView(); });
}

void CardScreens::ShowBreakLock() {
    Popup* view = app_.popups.GetView(kCategory, kCardsView);
    if (!view) return;
    if (Node* lock = view->root->Find("BreakTowerLockImage"))
        lock->SetActive(!app_.prefs.Area6StartChestOpened());
}

void CardScreens::OpenCardsView() {
    // Fetching the view first builds the list if needed, so the handlers are in place for the very
    // first showing.
    if (!CardsView()) return;
    app_.popups.ShowView(kCategory, kCardsView);
    ScrollCardList(1);
}

void CardScreens::CloseCardsView() {
    app_.popups.HideView(kCategory, kCardsView);
}

bool CardScreens::CardsViewVisible() const {
    return app_.popups.IsViewVisible(kCategory, kCardsView);
}

Card* CardScreens::ListCard(CardName name) const {
    for (Card* c : listCards_)
        if (c->cardName == name) return c;
    return nullptr;
}

void CardScreens::ScrollCardList(float position) {
    Popup* view = app_.popups.GetView(kCategory, kCardsView);
    Node* viewport = view ? view->root->Find("cardsViewScrollRect") : nullptr;
    if (auto* rect = viewport ? viewport->GetComponent<ScrollRect>() : nullptr)
        rect->SetNormalizedPosition(std::clamp(position, 0.0f, 1.0f));
}

void CardScreens::ScrollCardListTo(const Card& card) {
    Popup* view = app_.popups.GetView(kCategory, kCardsView);
    Node* viewport = view ? view->root->Find("cardsViewScrollRect") : nullptr;
    Node* content = viewport ? viewport->Find("content") : nullptr;
    if (!content) return;
    // Travel is how far the content can move; when it fits the view there is nothing to scroll,
    // and the return avoids a division by zero.
    const float travel = content->size.y - viewport->size.y;
    if (travel <= 0) return;
    // The card's height from the content's top edge, less half the view, over the travel.
    const float fromTop = content->size.y / 2 - card.GetNode().LocalPosition().y;
    // With content 23.75 high and a view of 9.75, travel is 14. A card at y = 0 is 11.875 from the
    // top, so (11.875 - 4.875) / 14 = 0.5 and the position is 0.5. The top row gives a negative
    // share, clamped to 0, so position 1.
    ScrollCardList(1 - std::clamp((fromTop - viewport->size.y / 2) / travel, 0.0f, 1.0f));
}

void CardScreens::RefreshCards() {
    // The loop walks cards_ directly, so UpdateUI must not create or forget a card view.
    for (Card* c : cards_) c->UpdateUI();
    if (propertiesCard_) propertiesCard_->UpdatePropertiesPopupUI();
}

void CardScreens::PlayUpgradeEffect() {
    if (!propertiesCard_ || !propertiesCard_->propertiesPopup) return;
    Node* fx = propertiesCard_->propertiesPopup->root->Find("upgradeFX");
    if (!fx) return;
    // The glow flares over the picture for a moment.
    fx->SetActive(true);
    fx->SetLocalScale({0.6f, 0.6f});
    auto& tweens = GetWorld().Tweening();
    // Stops a tween left from an upgrade moments before, so that two do not drive the same scale.
    tweens.KillAll(*fx);
    tweens.ScaleTo(*fx, {1.15f, 1.15f}, 0.35);
    // The growth takes 0.35 s and the glow then holds for as long again. Another upgrade in that
    // time moves the end back.
    upgradeFxEnds_ = GetWorld().TimeSeconds() + 0.7;
}

void CardScreens::Update() {
    // Zero means that no effect is waiting to end, so most frames stop here.
    if (upgradeFxEnds_ <= 0 || GetWorld().TimeSeconds() < upgradeFxEnds_) return;
    upgradeFxEnds_ = 0;
    // Both popups are cleared by name because the properties card may have changed or gone since
    // the effect began.
    for (const char* name : {"TowerCardPropertiesPopup", "OtherCardPropertiesPopup"})
        if (Popup* p = app_.popups.Get(name))
            if (Node* fx = p->root->Find("upgradeFX")) fx->SetActive(false);
}

namespace {

// Persian reads from the right: a property row's label goes to the right of its value, each text
// aligned towards the other.
void MirrorPropertyRows(Node& root) {
    for (const char* row : {"copiesRow", "powerRow"}) {
        Node* r = root.Find(row);
        if (!r) continue;
        MirrorChildrenX(*r);
        for (const auto& child : r->Children()) {
            // The alignment swap below leaves centred texts alone, and children without text are
            // just moved.
            if (!child->text) continue;
            TextAlign& align = child->text->align;
            if (align == TextAlign::Left)
                align = TextAlign::Right;
            else if (align == TextAlign::Right)
                align = TextAlign::Left;
        }
    }
}

}  // namespace

void CardScreens::BindPropertiesPopup(Popup& p) {
    // Only the first call for a popup name goes on. A second would make each click act twice and
    // would mirror the rows back again.
    if (!boundPopups_.insert(p.name).second) return;
    if (app_.localization.IsRightToLeft() && p.root) MirrorPropertyRows(*p.root);
    // The handlers look up propertiesCard_ at the click, so one binding serves every card that
    // fills the popup.
    p.OnButton(0, [this] {
        if (propertiesCard_) propertiesCard_->upgradeCommand();
    });
    p.OnButton(1, [this] {
        if (propertiesCard_) propertiesCard_->setActiveCommand();
    });
}

void CardScreens::SetPropertiesCard(Card* card) {
    propertiesCard_ = card;
    // The card's propertiesPopup must be set before this call, or its buttons are not bound here.
    if (card && card->propertiesPopup) BindPropertiesPopup(*card->propertiesPopup);
}

void CardScreens::Forget(Card& card) {
    cards_.erase(std::remove(cards_.begin(), cards_.end(), &card), cards_.end());
    listCards_.erase(std::remove(listCards_.begin(), listCards_.end(), &card), listCards_.end());
    slotCards_.erase(std::remove(slotCards_.begin(), slotCards_.end(), &card), slotCards_.end());
    // Clearing these two turns later clicks in the popups into no-ops instead of calls on a dead
    // card.
    if (propertiesCard_ == &card) propertiesCard_ = nullptr;
    if (replaceCard_ == &card) replaceCard_ = nullptr;
}

void CardScreens::ShowReplaceActiveRacePopup(Card& card, TowerRace newTowerRace, TowerType newTowerType) {
    Popup* p = app_.popups.Get("ReplaceRacePopup");
    if (!p) return;
    replaceCard_ = &card;
    newRace_ = newTowerRace;
    newType_ = newTowerType;
    // Button i always means slot i; the race behind it is looked up in slotRaces_ at the click, so
    // the binding outlasts changes of the races.
    if (boundPopups_.insert(p->name).second)
        for (std::size_t i = 0; i < 4; ++i) p->OnButton(i, [this, i] { Replace(static_cast<int>(i)); });
    // The slots show the races active now.
    for (Card* c : slotCards_) c->GetNode().Destroy();
    slotCards_.clear();
    slotRaces_.clear();
    Node* box = p->root->Find("cardsBox");
    std::size_t k = 0;
    for (const auto& [race, tier] : Scene().towers.GetActiveTowers()) {
        Node* slot = box ? box->Find("slot" + std::to_string(k)) : nullptr;
        // Stopping at the first missing slot keeps the index in slotRaces_ equal to the slot
        // number.
        if (!slot) break;
        const CardDefinition& d =
            CardCatalogue::Instance().Get(RarityOfTier(tier), TowerManager::GetCardName(race, tier));
        Card& shown = MakeCard(d, *slot, "slotCard");
        // Set before UpdateUI, so the first refresh already sees it.
        shown.RaceReplacementCardUI = true;
        shown.UpdateUI();
        slotCards_.push_back(&shown);
        slotRaces_.push_back(race);
        ++k;
    }
    app_.popups.Show(p->name);
}

void CardScreens::Replace(int position) {
    // With fewer races shown than buttons, the spare buttons fall out here, as does a click after
    // the card was forgotten.
    if (position < 0 || static_cast<std::size_t>(position) >= slotRaces_.size() || !replaceCard_) return;
    const TowerRace oldRace = slotRaces_[static_cast<std::size_t>(position)];
    Card& card = *replaceCard_;
    // The towers change first, so the refreshes and the event that follow run on the new active
    // set.
    Scene().towers.ChangeActiveTower(oldRace, newRace_, newType_);
    card.UpdatePropertiesPopupUI();
    card.UpdateUI();
    Scene().cards.ActiveCardChangedAction.Raise();
    Scene().towers.ComputeTowerDamage(card.cardName);
    app_.popups.Hide("ReplaceRacePopup");
}

}  // namespace bv
