/*
 * Shows the booster UIManager holds as current, with its time left, and sells more of it for an ad
 * or for gems. Awake binds the buttons and wallet events once; a showing then refills the texts
 * and starts a routine that repaints the countdown until the popup hides. No booster time is kept
 * here: Read asks UIManager, and both ways of paying end in UIManager::ActivateBooster, whose
 * result the routine picks up at its next read.
 */
#include "ui/BoosterPopup.h"

#include <cmath>

#include "context/AppContext.h"
#include "context/Wallet.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "services/AdManager.h"
#include "types/NumberFormat.h"
#include "ui/PopupButtons.h"
#include "ui/UIManager.h"

namespace bv {

namespace {

const char* RewardName(RewardType r) {
    switch (r) {
        case RewardType::Default:
            return "Default";
        case RewardType::AutoMerge:
            return "AutoMerge";
        case RewardType::Attack2x:
            return "Attack2x";
        case RewardType::Energy2x:
            return "Energy2x";
        case RewardType::DoubleEnergy:
            return "DoubleEnergy";
        case RewardType::BossHealthReduce:
            return "BossHealthReduce";
        case RewardType::LevelFail:
            return "LevelFail";
        case RewardType::Bundle:
            return "Bundle";
    }
    return "Unknown";
}

}  // namespace

BoosterPopup::BoosterPopup(AppContext& app, UIManager& ui, AdManager& ads, Popup& popup)
    : app_(app), ui_(ui), ads_(ads), popup_(popup) {}

void BoosterPopup::Awake() {
    BindButton(popup_, kAdButton, [this] { OnAdButtonClicked(); });
    BindButton(popup_, kGemButton, [this] { OnPayGemButtonClicked(); });
    gems_ = app_.wallet.GemAmountChangedEvent.Subscribe([this] { UpdateGemAmount(); });
    coins_ = app_.wallet.CoinAmountChangedEvent.Subscribe([this] { UpdateCoinAmount(); });
    // Written once by hand, so the labels hold the right amounts before the first change event
    // arrives.
    UpdateGemAmount();
    UpdateCoinAmount();
    popup_.SetLabel(kGemCost, "x" + std::to_string(app_.prefs.BoosterGemPrice()));
    popup_.onShown.push_back([this] { OnShown(); });
    popup_.onHidden.push_back([this] { StopRoutine(timer_); });
}

// A booster outside the three cases keeps the title, text and picture already there; amounts and
// timer are refreshed in either case.
void BoosterPopup::OnShown() {
    switch (ui_.CurrentBooster()) {
        case BoosterType::Energy2x:
            popup_.SetLabelTerm(kTitle, "Energy 2x popup title");
            popup_.SetLabelTerm(kDescription, "Energy 2x popup desc");
            ShowPicture("icon/energy2x");
            break;
        case BoosterType::Attack2x:
            popup_.SetLabelTerm(kTitle, "Attack 2x popup title");
            popup_.SetLabelTerm(kDescription, "Attack 2x popup desc");
            ShowPicture("icon/attack2x");
            break;
        case BoosterType::AutoMerge:
            popup_.SetLabelTerm(kTitle, "Auto Merge");
            popup_.SetLabelTerm(kDescription, "Auto Merge popup desc");
            ShowPicture("icon/autoMerge");
            break;
        default:
            break;
    }
    UpdateGemAmount();
    UpdateCoinAmount();
    // The old routine goes first, or two of them would write the same label and bar.
    StopRoutine(timer_);
    timer_ = StartRoutine(StartTimer());
}

// The booster's picture is its button's icon, drawn large.
void BoosterPopup::ShowPicture(const char* sprite) {
    if (Node* n = popup_.Image(kPicture); n && n->image && n->image->sprite != sprite) {
        n->image->sprite = sprite;
        n->Touch();
    }
    if (Node* n = popup_.Label(kPictureText)) n->SetActive(false);
}

void BoosterPopup::UpdateGemAmount() {
    popup_.SetLabel(kGemAmount, NumberToDisplayText(app_.wallet.Gems()));
}

void BoosterPopup::UpdateCoinAmount() {
    popup_.SetLabel(kCoinAmount, NumberToDisplayText(app_.wallet.Coins()));
}

// A full booster returns before an ad is asked for, so nobody watches one for time that cannot be
// added.
void BoosterPopup::OnAdButtonClicked() {
    BoosterType type = ui_.CurrentBooster();
    if (ui_.IsBoosterFull(type)) return;
    RewardType r = RewardType::Default;
    if (type == BoosterType::AutoMerge) r = RewardType::AutoMerge;
    if (type == BoosterType::Attack2x) r = RewardType::Attack2x;
    if (type == BoosterType::Energy2x) r = RewardType::Energy2x;
    ads_.ShowAd([this](RewardType got) { onAdReward(got); }, r);
}

// The reward reported back only decides whether time is granted; ActiveBooster takes the booster
// itself from UIManager.
void BoosterPopup::onAdReward(RewardType rewardType) {
    app_.log.Info(std::string("OnAdReward: RewardType: ") + RewardName(rewardType));
    if (rewardType == RewardType::AutoMerge || rewardType == RewardType::Attack2x ||
        rewardType == RewardType::Energy2x)
        ActiveBooster(false);
}

void BoosterPopup::OnPayGemButtonClicked() {
    BoosterType type = ui_.CurrentBooster();
    if (ui_.IsBoosterFull(type)) return;
    // This check only chooses between the gem offer and the purchase. The gems are taken in
    // UIManager::ActivateBooster, which tests the balance again as it spends.
    if (app_.wallet.Gems() < app_.prefs.BoosterGemPrice()) {
        ui_.ShowBuyGemOfferPopup();
        return;
    }
    ActiveBooster(true);
}

// Paying with gems adds kGemUnits (8) units, an ad adds kAdUnits (1). The gem label is passed
// along so that the new balance is written right after the spend.
void BoosterPopup::ActiveBooster(bool decreaseGem) {
    const int units = decreaseGem ? kGemUnits : kAdUnits;
    BoosterType type = ui_.CurrentBooster();
    if (type != BoosterType::AutoMerge && type != BoosterType::Attack2x && type != BoosterType::Energy2x)
        return;
    ui_.ActivateBooster(type, decreaseGem, popup_.Label(kGemAmount), units);
}

// A unit of 1 marks "no timed booster": it keeps the divisions in StartTimer defined, and
// StartTimer tests for it.
void BoosterPopup::Read(double& remaining, double& unit) const {
    BoosterType type = ui_.CurrentBooster();
    if (type == BoosterType::AutoMerge || type == BoosterType::Attack2x || type == BoosterType::Energy2x) {
        remaining = ui_.Remaining(type);
        unit = UIManager::kUnitSeconds;
    } else {
        remaining = 0;
        unit = 1;
    }
}

// The label is hidden at zero because GetTimeString adds a second and would show 00:00:01 for a
// booster that has ended.
void BoosterPopup::ShowTime(double remaining, double total) {
    if (Node* timer = popup_.Label(kTimer)) {
        timer->SetActive(remaining > 0);
        if (remaining > 0) popup_.SetLabel(kTimer, UIManager::GetTimeString(remaining));
    }
    if (Node* bar = popup_.Image(kProgressBar); bar && bar->image) {
        bar->image->fill = static_cast<float>(total > 0 ? remaining / total : 0);
        bar->Touch();
    }
}

// The bar fills up to the time left in steps of a hundredth of a unit, then follows the time
// once a second for as long as the popup shows.
Routine BoosterPopup::StartTimer() {
    double t = 0, unit = 1;
    Read(t, unit);
    // The unit cancels out, leaving 100 for each started unit: one and a half units left give
    // ceil(1.5) * 100 = 200. With no time left the step is 0 and the fill-up below is skipped.
    const double step = std::ceil(t / unit) * unit / (unit / 100);
    // A full bar stands for four units, so two units left fill half of it.
    double total = 4 * unit;
    ShowTime(t, total);
    double progress = 0;
    Node* bar = popup_.Image(kProgressBar);
    // Stops more than a step short of the end at the latest; the ShowTime call in the loop below
    // then sets the exact fill. t is not read again during the run-up.
    while (step > 0 && progress < t - step) {
        if (bar && bar->image) {
            bar->image->fill = static_cast<float>(progress / total);
            bar->Touch();
        }
        progress += step;
        co_await Wait(0.05);
    }
    for (;;) {
        // Read afresh on each pass, so bought time and UIManager's countdown both show up here
        // without any event.
        Read(t, unit);
        if (unit == 1) total = 1;
        ShowTime(t, total);
        co_await Wait(1.0);
    }
}

}  // namespace bv
