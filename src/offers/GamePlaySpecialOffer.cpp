/*
 * Drives one popup that offers either a weaker boss or a bundle after a failed level, paid for by
 * watching an ad or with gems. Awake wires the buttons and the wallet events once, and each
 * showing resets the offer and refills its texts. Both payment routes end in ActiveBooster, which
 * grants the goods, charges gems if that route was used and hides the popup. The taken_ flag holds
 * the offer to one grant per showing.
 */
#include "offers/GamePlaySpecialOffer.h"

#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "context/SessionState.h"
#include "context/Wallet.h"
#include "economy_ui/MasterCanvasUIManager.h"
#include "enemies/EnemySpawner.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "services/AdManager.h"
#include "types/NumberFormat.h"
#include "ui/PopupButtons.h"

namespace bv {

// The popup's name fixes the kind for the object's lifetime; any name other than the boss one
// makes it a level-fail offer.
GamePlaySpecialOffer::GamePlaySpecialOffer(SceneContext& scene, AdManager& ads, Popup& popup,
                                           std::function<void()> fightBoss)
    : scene_(scene),
      ads_(ads),
      popup_(popup),
      fightBoss_(std::move(fightBoss)),
      kind_(popup.name == UIManager::kReduceBossHealthPopup ? BoosterType::ReduceBossHealth
                                                            : BoosterType::LevelFail) {}

void GamePlaySpecialOffer::Awake() {
    BindButton(popup_, kAdButton, [this] { OnAdButtonClicked(); });
    BindButton(popup_, kGemButton, [this] { OnPayGemButtonClicked(); });
    // The amounts are refreshed on wallet changes too, so gems bought while the popup is open show
    // up at once.
    gems_ = scene_.wallet.GemAmountChangedEvent.Subscribe([this] { UpdateGemAmount(); });
    coins_ = scene_.wallet.CoinAmountChangedEvent.Subscribe([this] { UpdateCoinAmount(); });
    popup_.onShown.push_back([this] { InitAfterShow(); });
}

void GamePlaySpecialOffer::InitAfterShow() {
    // Without this reset, an offer accepted once would ignore both buttons the next time the popup
    // is shown.
    taken_ = false;
    scene_.uiManager.SetCurrentBooster(kind_);
    Fill();
}

void GamePlaySpecialOffer::SetText(const char* name, const std::string& text) {
    SetNodeText(popup_.root->Find(name), text);
}

void GamePlaySpecialOffer::SetTerm(const char* name, const char* term) {
    SetText(name, scene_.app.localization.Get(term));
}

// The boss offer costs a third of the booster price, rounded down by integer division: 100 gives
// 33. The price text, the balance check and the charge all use this method, so they agree.
int GamePlaySpecialOffer::GemPrice() const {
    const int price = scene_.app.prefs.BoosterGemPrice();
    return kind_ == BoosterType::ReduceBossHealth ? price / 3 : price;
}

void GamePlaySpecialOffer::UpdateGemAmount() {
    SetText("gemAmountText", NumberToDisplayText(scene_.wallet.Gems()));
}

void GamePlaySpecialOffer::UpdateCoinAmount() {
    SetText("coinAmountText", NumberToDisplayText(scene_.wallet.Coins()));
}

// What the popup shows are the amounts of the ad's reward; gems give four times as much.
void GamePlaySpecialOffer::Fill() {
    UpdateGemAmount();
    UpdateCoinAmount();
    SetText("gemCostText", "x" + std::to_string(GemPrice()));
    Node* image = popup_.root->Find("image");
    auto setImage = [image](const std::string& sprite) {
        // The node is touched only when the sprite really changes, and a popup without an image is
        // left alone.
        if (image && image->image && image->image->sprite != sprite) {
            image->image->sprite = sprite;
            image->Touch();
        }
    };
    const Localization& loc = scene_.app.localization;
    if (kind_ == BoosterType::ReduceBossHealth) {
        SetTerm("descriptionText", "Reduce Boss Desc");
        // Each language has its own picture (it reads in that language's direction).
        setImage(loc.Get("Reduce Boss Health Image"));
        // The boss popup has no boxes to fill, so the level-fail texts below are skipped.
        return;
    }
    const std::int64_t cost = scene_.session.towerSpawnerCost;
    const std::string energy = "x" + std::to_string(cost * kAdEnergy);
    // The first box is energy whatever the offer is; the second box depends on the current
    // level-fail offer.
    SetText("box1Description", energy);
    const std::string minutes = "15" + loc.Get("Minutes");
    switch (scene_.uiManager.FailLevelSpecialOffer()) {
        case FailLevelSpecialOfferType::Energy:
            setImage("icon/energy");
            // The same amount appears in both boxes because ActiveBooster grants the energy twice
            // for this offer.
            SetText("box2Description", energy);
            SetTerm("box2Title", "Energy");
            break;
        case FailLevelSpecialOfferType::AutoMerge:
            setImage("offer/autoMerge");
            SetText("box2Description", minutes);
            SetTerm("box2Title", "Auto Merge");
            break;
        case FailLevelSpecialOfferType::Attack2x:
            setImage("offer/attack2x");
            SetText("box2Description", minutes);
            SetTerm("box2Title", "Attack2x");
            break;
        case FailLevelSpecialOfferType::Energy2x:
            setImage("offer/energy2x");
            SetText("box2Description", minutes);
            SetTerm("box2Title", "Energy 2x");
            break;
        case FailLevelSpecialOfferType::Coin:
            setImage("icon/coin");
            SetText("box2Description", "x" + std::to_string(scene_.app.prefs.LevelFailCoinReward()));
            SetTerm("box2Title", "Coin");
            break;
    }
}

void GamePlaySpecialOffer::OnAdButtonClicked() {
    // The reward type tells the ad manager which offer the ad is for; the grant itself follows
    // kind_.
    RewardType r =
        kind_ == BoosterType::ReduceBossHealth ? RewardType::BossHealthReduce : RewardType::LevelFail;
    ads_.ShowAd([this](RewardType got) { onAdReward(got); }, r);
}

void GamePlaySpecialOffer::onAdReward(RewardType) {
    ActiveBooster(false);
}

// A player short of gems is sent to the gem offer and nothing is marked as taken, so the button
// works again after a purchase.
void GamePlaySpecialOffer::OnPayGemButtonClicked() {
    if (scene_.wallet.Gems() < GemPrice()) {
        scene_.uiManager.ShowBuyGemOfferPopup();
        return;
    }
    ActiveBooster(true);
}

// Grants the offer once; decreaseGem is true for the gem route, which charges the price and gives
// the larger level-fail amounts. The balance is checked again here, before anything is granted, so
// the later charge is covered.
void GamePlaySpecialOffer::ActiveBooster(bool decreaseGem) {
    if (taken_) return;
    Wallet& wallet = scene_.wallet;
    const char* itemId = BoosterName(kind_);
    const int price = GemPrice();
    if (decreaseGem && wallet.Gems() < price) {
        scene_.uiManager.ShowBuyGemOfferPopup();
        return;
    }
    // Set only after the refusals above, so a failed attempt does not use up the offer, and before
    // the grants, so a second call arriving during them returns at once.
    taken_ = true;
    // The gems go after what they bought, so the reports read gift before price; a boss fight's price
    // is booked on the boss's own level, which the fight has just gone back to.
    auto pay = [&] { wallet.Spend(Currency::Gem, price, ResourceItem{"Booster", itemId}); };
    if (kind_ == BoosterType::ReduceBossHealth) {
        // The factor drops to 0.75 before the fight callback runs, so whatever the callback starts
        // already sees the reduced value.
        scene_.spawner.ReduceBossHeath();
        if (fightBoss_) fightBoss_();
        if (decreaseGem) pay();
    } else {
        // The cast makes the multiplication 64-bit, so a high spawner cost does not overflow an
        // int. The energy scales with that cost, as the popup text does.
        const std::int64_t energy =
            static_cast<std::int64_t>(decreaseGem ? kGemEnergy : kAdEnergy) * scene_.session.towerSpawnerCost;
        const ResourceItem source{"GamePlay", "LevelFailOffer"};
        // This is the first box, given for every level-fail offer; the switch below adds the
        // second.
        wallet.Grant(Currency::Energy, energy, source, true);
        const int units = decreaseGem ? kGemUnits : kAdUnits;
        UIManager& ui = scene_.uiManager;
        // The offer is read again from the UI manager rather than remembered from Fill, so it must
        // not change between showing and accepting for the player to get what was displayed.
        switch (ui.FailLevelSpecialOffer()) {
            case FailLevelSpecialOfferType::Energy:
                wallet.Grant(Currency::Energy, energy, source, true);
                break;
            case FailLevelSpecialOfferType::AutoMerge:
                // The timed boosters take a number of units, kGemUnits or kAdUnits, where the
                // energy and coin cases multiply an amount.
                ui.ActiveAutoMerge(false, nullptr, units);
                break;
            case FailLevelSpecialOfferType::Attack2x:
                ui.Active2xAttack(false, nullptr, units);
                break;
            case FailLevelSpecialOfferType::Energy2x:
                ui.Active2xEnergy(false, nullptr, units);
                break;
            case FailLevelSpecialOfferType::Coin:
                // Coins are booked under the booster's name, unlike the energy grants, which use
                // the LevelFailOffer source.
                wallet.Grant(Currency::Coin,
                             static_cast<std::int64_t>(units) * scene_.app.prefs.LevelFailCoinReward(),
                             ResourceItem{"Booster", itemId});
                break;
        }
        if (decreaseGem) pay();
        scene_.master.SpawnEnergyEffect();
    }
    // Hiding comes last, after the goods and the charge are settled.
    scene_.app.popups.Hide(popup_.name);
}

}  // namespace bv
