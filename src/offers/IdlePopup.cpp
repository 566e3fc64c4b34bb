/*
 * Shows the energy earned while away and sells one bonus on top of it, for an ad or for gems.
 * Awake wires the buttons and the wallet's events, and SetEnergyAmount arms the popup for one
 * reward. Whichever payment lands first sets bonusTaken_, which turns the other path away. Both
 * paths end by hiding the popup, and its hidden hook then asks for the energy effect.
 */
#include "offers/IdlePopup.h"

#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "context/Wallet.h"
#include "economy_ui/MasterCanvasUIManager.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Popups.h"
#include "services/AdManager.h"
#include "types/NumberFormat.h"
#include "ui/PopupButtons.h"
#include "ui/UIManager.h"

namespace bv {

IdlePopup::IdlePopup(SceneContext& scene, AdManager& ads, Popup& popup)
    : scene_(scene), ads_(ads), popup_(popup) {}

void IdlePopup::Awake() {
    BindButton(popup_, kAdButton, [this] { OnAdButtonClicked(); });
    BindButton(popup_, kGemButton, [this] { OnPayGemButtonClicked(); });
    popup_.SetLabel(kGemCost, "x" + std::to_string(scene_.app.prefs.BoosterGemPrice()));
    gems_ = scene_.wallet.GemAmountChangedEvent.Subscribe([this] { UpdateGemAmount(); });
    coins_ = scene_.wallet.CoinAmountChangedEvent.Subscribe([this] { UpdateCoinAmount(); });
    // Both labels are filled once here, so they do not wait for the first change in the wallet.
    UpdateGemAmount();
    UpdateCoinAmount();
    popup_.onHidden.push_back([this] { AfterHide(); });
}

void IdlePopup::SetEnergyAmount(std::int32_t energyAmount) {
    energyAmount_ = energyAmount;
    bonusTaken_ = false;
    popup_.SetLabel(kEnergyAmount, NumberToDisplayText(energyAmount));
}

void IdlePopup::UpdateGemAmount() {
    popup_.SetLabel(kGemAmount, NumberToDisplayText(scene_.wallet.Gems()));
}

void IdlePopup::UpdateCoinAmount() {
    popup_.SetLabel(kCoinAmount, NumberToDisplayText(scene_.wallet.Coins()));
}

void IdlePopup::OnAdButtonClicked() {
    if (bonusTaken_) return;
    ads_.ShowAd([this](RewardType got) { onAdReward(got); }, RewardType::DoubleEnergy);
}

void IdlePopup::onAdReward(RewardType) {
    // Checked again although the click checked it: gems may have bought the bonus while the ad was
    // pending. The base is already granted, so one more energyAmount_ doubles it.
    if (bonusTaken_) return;
    bonusTaken_ = true;
    scene_.wallet.Grant(Currency::Energy, energyAmount_, ResourceItem{"Reward", "Idle2x"}, true);
    scene_.app.popups.Hide(kPopup);
}

void IdlePopup::OnPayGemButtonClicked() {
    if (bonusTaken_) return;
    const int price = scene_.app.prefs.BoosterGemPrice();
    // Short of gems, the shop's offer opens over this popup, which stays for when the player returns.
    if (scene_.wallet.Gems() < price) {
        scene_.uiManager.ShowBuyGemOfferPopup();
        return;
    }
    bonusTaken_ = true;
    // The reports show the energy coming in before the gems that paid for it go out.
    const ResourceItem item{"Reward", "Idle4x"};
    // Three more on top of the base make four: 50 earned adds 150. The amount is widened first, as
    // tripling a large one would overflow 32 bits.
    scene_.wallet.Grant(Currency::Energy, 3 * static_cast<std::int64_t>(energyAmount_), item, true);
    scene_.wallet.Spend(Currency::Gem, price, item);
    scene_.app.popups.Hide(kPopup);
}

void IdlePopup::AfterHide() {
    scene_.master.SpawnEnergyEffect();
}

}  // namespace bv
