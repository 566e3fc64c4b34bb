/*
 * Turns change events from the wallet and the session into text, visibility and picture changes on
 * nodes looked up once by name. The constructor does the lookups and then subscribes; the private
 * Show methods are the handlers and write their nodes from the wallet, the session or the values
 * the event carries. Coin and gem changes go through IncrementalTextAdd, which either writes the
 * amount or starts CountUp as a routine. `counting_` keeps one entry per counting text, so that a
 * newer change can stop the count before it.
 */
#include "economy_ui/HudView.h"

#include <algorithm>

#include "context/SessionState.h"
#include "context/Wallet.h"
#include "platform/Localization.h"
#include "platform/Node.h"
#include "types/NumberFormat.h"

namespace bv {

namespace {

void SetShown(Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

}  // namespace

HudView::HudView(Node& scene, SessionState& session, Wallet& wallet, const Localization& localization)
    : session_(session),
      wallet_(wallet),
      localization_(localization),
      energyText_(scene.Find("energyText")),
      cardsCoinText_(scene.Find("cardsCoinText")),
      shopCoinText_(scene.Find("shopCoinText")),
      cardsGemText_(scene.Find("cardsGemText")),
      shopGemText_(scene.Find("shopGemText")),
      hudCoinText_(scene.Find("hudCoinText")),
      hudGemText_(scene.Find("hudGemText")),
      areaText_(scene.Find("areaText")),
      lastLevelText_(scene.Find("lastLevelText")),
      towerSpawnerCostText_(scene.Find("towerSpawnerCostText")),
      towerCreatorLevelText_(scene.Find("towerCreatorLevelText")),
      cardUpgradeHint_(scene.Find("cardUpgradeHint")),
      cardUpgradeHintText_(scene.Find("cardUpgradeHintText")),
      shopViewButton_(scene.Find("shopViewButton")),
      cardsViewButton_(scene.Find("cardsViewButton")),
      levelProgressBar_(scene.Find("levelProgressBar")),
      fightBossButton_(scene.Find("fightBossButton")) {
    // Boxes are numbered from 0 and the first missing number ends the search: with boxes 0, 1 and
    // 3 in the layout, just 0 and 1 are used. A box's text is stored even when it is null, which
    // keeps both vectors the same length so that one index serves both.
    for (int j = 0;; ++j) {
        Node* box = scene.Find("levelBox" + std::to_string(j));
        if (!box) break;
        levelBoxes_.push_back(box);
        levelBoxTexts_.push_back(scene.Find("levelBoxText" + std::to_string(j)));
    }
    subscriptions_.push_back(wallet_.EnergyAmountChangedEvent.Subscribe([this] { ShowEnergy(); }));
    subscriptions_.push_back(
        wallet_.AmountChanged.Subscribe([this](Currency currency, std::int32_t before, std::int32_t after) {
            ShowAmount(currency, before, after);
        }));
    subscriptions_.push_back(session_.AreaChanged.Subscribe([this] { ShowArea(); }));
    subscriptions_.push_back(session_.TowerSpawnerCostChanged.Subscribe(
        [this] { SetNodeText(towerSpawnerCostText_, std::to_string(session_.towerSpawnerCost)); }));
    subscriptions_.push_back(session_.TowerSpawnerLevelShown.Subscribe(
        [this](int level) { SetNodeText(towerCreatorLevelText_, std::to_string(level)); }));
    subscriptions_.push_back(
        session_.UpgradableCardsChanged.Subscribe([this](int count) { ShowUpgradableCards(count); }));
    subscriptions_.push_back(
        session_.MainButtonsShown.Subscribe([this](bool shop, bool cards) { ShowMainButtons(shop, cards); }));
    subscriptions_.push_back(
        session_.FightBossButtonShown.Subscribe([this](bool shown) { SetShown(fightBossButton_, shown); }));
    subscriptions_.push_back(
        session_.LevelStripChanged.Subscribe([this](const LevelStrip& strip) { ShowLevelStrip(strip); }));
}

std::optional<Vec2> HudView::EnergyTextPosition() const {
    // The pointer dates from construction, so a text destroyed since then has to be ruled out as
    // well as a missing one.
    if (!energyText_ || energyText_->IsDestroyed()) return std::nullopt;
    return energyText_->WorldPosition();
}

void HudView::ShowEnergy() {
    SetNodeText(energyText_, NumberToDisplayText(wallet_.Energy()));
}

void HudView::ShowAmount(Currency currency, std::int32_t before, std::int32_t after) {
    // Energy has its own event and handler. Without this return it would be taken for gems,
    // because below here whatever is not Coin counts as Gem.
    if (currency == Currency::Energy) return;
    const bool coins = currency == Currency::Coin;
    const PickupType type = coins ? PickupType::Coin : PickupType::Gem;
    SetNodeText(coins ? cardsCoinText_ : cardsGemText_, ExactText(type));
    // The shop and the top bar each run a count of their own, since counts are kept per text node.
    Node* const counted[] = {coins ? shopCoinText_ : shopGemText_, coins ? hudCoinText_ : hudGemText_};
    for (Node* text : counted)
        if (text) IncrementalTextAdd(before, after, *text, type);
}

std::string HudView::ExactText(PickupType type) const {
    switch (type) {
        case PickupType::Gem:
            return NumberToDisplayText(wallet_.Gems());
        case PickupType::Coin:
            return NumberToDisplayText(wallet_.Coins());
        case PickupType::Energy:
            break;
    }
    // Energy leaves the switch by its break and is answered here.
    return NumberToDisplayText(wallet_.Energy());
}

void HudView::IncrementalTextAdd(std::int64_t first, std::int64_t last, Node& text, PickupType type) {
    // Entries are found by node address and stay in the list after their count ends, so the list
    // grows to one entry per distinct text and no further.
    auto it = std::find_if(counting_.begin(), counting_.end(),
                           [&text](const Counting& c) { return c.text == &text; });
    if (it == counting_.end()) it = counting_.insert(counting_.end(), Counting{&text, {}});
    // An older count must not write over the newer amount.
    StopRoutine(it->routine);
    // A rise of 50 shows at once and one of 51 counts. A fall gives a negative difference and so
    // also lands here.
    if (last - first <= kCountAbove) {
        SetNodeText(&text, ExactText(type));
        return;
    }
    // The division drops the remainder: 100 to 175 gives steps of 3, which show 103 up to 160, and
    // the exact text then closes the gap to 175. The rise is at least 51 here, so a step is never
    // 0.
    it->routine = StartRoutine(CountUp(first, (last - first) / kCountSteps, &text, type));
}

Routine HudView::CountUp(std::int64_t first, std::int64_t step, Node* text, PickupType type) {
    for (int i = 0; i < kCountSteps; ++i) {
        first += step;
        SetNodeText(text, NumberToDisplayText(static_cast<double>(first)));
        // The wait also follows the last step, so the exact amount appears about two seconds after
        // the count began.
        co_await Wait(kCountStepSeconds);
    }
    SetNodeText(text, ExactText(type));
}

void HudView::ShowArea() {
    SetNodeText(areaText_, localization_.Get("Area") + " " + std::to_string(session_.currentArea));
    SetNodeText(lastLevelText_, std::to_string(session_.LastTotalLevelNumber));
}

void HudView::ShowUpgradableCards(int count) {
    SetShown(cardUpgradeHint_, count > 0);
    SetNodeText(cardUpgradeHintText_, std::to_string(count));
}

void HudView::ShowMainButtons(bool shop, bool cards) {
    SetShown(shopViewButton_, shop);
    SetShown(cardsViewButton_, cards);
}

void HudView::ShowLevelStrip(const LevelStrip& strip) {
    // Stops at the shorter of the two lists; layout boxes beyond the strip's entries keep their
    // previous state.
    for (std::size_t j = 0; j < levelBoxes_.size() && j < strip.boxes.size(); ++j) {
        const LevelStripBox& model = strip.boxes[j];
        Node* box = levelBoxes_[j];
        Node* text = levelBoxTexts_[j];
        box->SetActive(model.shown);
        // A box's text is its child, so the box's alpha is what both show; the text keeps 1 of its
        // own.
        box->alpha = model.highlighted ? 1.0f : 0.43f;
        box->Touch();
        if (text) {
            text->alpha = 1;
            text->Touch();
        }
        // A hidden box keeps its old number and sprite, which are written again when it is next
        // shown.
        if (!model.shown) continue;
        SetNodeText(text, model.number);
        if (!model.sprite.empty()) {
            if (!box->image) box->image = ImagePart{};
            box->image->sprite = model.sprite;
        }
    }
    if (levelProgressBar_) {
        // The fill lives in the image part, so a bar without one gets it here first.
        if (!levelProgressBar_->image) levelProgressBar_->image = ImagePart{};
        levelProgressBar_->image->fill = strip.progress;
        levelProgressBar_->Touch();
    }
    // FightBossButtonShown drives this same button, so whichever event came last decides whether
    // it shows.
    SetShown(fightBossButton_, strip.fightBossButton);
}

}  // namespace bv
