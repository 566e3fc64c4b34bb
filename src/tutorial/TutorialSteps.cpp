// The tutorial's steps: one row each (does the step hold play every frame, what it does each frame,
// what a tap on the highlight does), and the steps' own work. Steps 0 to 10 teach the board on
// levels 1 to 5; 100 to 18 the chest's claim and the card upgrades; 40 to 42 the Break race after
// the area-6 chest.
#include <cstdint>

#include "board/PositionManager.h"
#include "board/TowerManager.h"
#include "cards/CardManager.h"
#include "cards/CardScreens.h"
#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "context/SessionState.h"
#include "context/Wallet.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "tutorial/HandMove.h"
#include "tutorial/TutorialManager.h"

namespace bv {

const std::map<int, TutorialManager::StepRow>& TutorialManager::Steps() {
    using T = TutorialManager;
    constexpr Holds No = Holds::No, Yes = Holds::Yes, Shown = Holds::WhenShown;
    static const std::map<int, StepRow> steps{
        {0, {Yes, &T::Step0, nullptr}},       {1, {Yes, &T::Step1, nullptr}},
        {2, {Yes, &T::Step2, nullptr}},       {3, {Yes, &T::Step3, nullptr}},
        {4, {No, &T::Step4, nullptr}},        {5, {Yes, &T::Step5, nullptr}},
        {6, {Yes, &T::Step6, nullptr}},       {7, {Yes, &T::Step7, nullptr}},
        {8, {No, &T::Step8, nullptr}},        {9, {Yes, &T::Step9, nullptr}},
        {10, {No, &T::Step10, nullptr}},      {100, {No, &T::Step100, &T::Tap100}},
        {110, {No, &T::Step110, nullptr}},    {11, {Shown, &T::Step11, &T::Tap11}},
        {12, {No, &T::Step12, &T::Tap12}},    {13, {No, &T::Step13, &T::Tap13}},
        {14, {No, &T::Step14, &T::Tap14}},    {15, {No, &T::Step15, &T::Tap15}},
        {200, {No, &T::Step100, &T::Tap200}}, {16, {Shown, &T::Step16, &T::Tap16}},
        {17, {No, &T::Step17, &T::Tap17}},    {18, {No, &T::Step18, &T::Tap18}},
        {40, {Shown, &T::Step40, &T::Tap40}}, {41, {No, &T::Step41, &T::Tap41}},
        {42, {No, &T::Step42, &T::Tap42}},
    };
    return steps;
}

void TutorialManager::Step0() {
    GoTo(1, true);
}

// Create towers until there is something to merge.
void TutorialManager::Step1() {
    HandTap(Control("towerSpawnerButton"));
    ShowHand(true);
    if (Weight() > 3) {
        if (tutorialText) tutorialText->SetLocalPosition(firstTutTextTransform);
        ShowCaption("Tutorial merge two towers", true);
        GoTo(2, false);
    }
}

// Merge up to a level-3 tower; then the first fire position opens.
void TutorialManager::Step2() {
    if (!FindPair(false)) {
        ShowHand(false);
        return;
    }
    DragWatch();
    if (mergeLevel != 3) return;
    Scene().positions.ChangeFireState({kFirstFirePosition}, PositionState{false, true});
    ShowCaption("", false);
    if (tutorialText) tutorialText->SetLocalPosition({tutorialText->LocalPosition().x, 0});
    GoTo(3, false);
}

// Put a tower on the first fire position; then meet the first enemy.
void TutorialManager::Step3() {
    Node* fire = FirePosition(kFirstFirePosition);
    if (!TowerAt(kFirstFirePosition)) {
        if (fire && FindPair(false))
            if (UITower* source = sourceTower.Get()) {
                HandDrag(source->GetNode().WorldPosition(), fire->WorldPosition());
                ShowHand(true);
            }
        return;
    }
    ShowHand(false);
    ShowMessagePopup("New Enemy", "Enemy Intro Purple", "enemy/Purple", 2, true);
    GoTo(4, true);
}

// Let the wave come until there is enough for the next lesson.
void TutorialManager::Step4() {
    if (std::int64_t{Scene().session.EnergyAmount()} + 4 * Weight() < 32) return;
    Scene().session.PausePlay();
    GoTo(5, true);
}

void TutorialManager::Step5() {
    HandTap(Control("towerSpawnerButton"));
    ShowHand(true);
    if (Weight() > 7) GoTo(6, false);
}

void TutorialManager::Step6() {
    if (!FindPair(true)) {
        ShowHand(false);
        return;
    }
    DragWatch();
    if (mergeLevel == 3) GoTo(7, true);
}

// Merge the two level-3 towers into a level-4 one and put it on the first fire position.
void TutorialManager::Step7() {
    Node* fire = FirePosition(kFirstFirePosition);
    if (FindPair(true)) {
        UITower* source = sourceTower.Get();
        UITower* destination = destinationTower.Get();
        Vec2 to = destination ? destination->GetNode().WorldPosition() : Vec2{};
        if (mergeLevel == 4 && fire) to = fire->WorldPosition();
        if (source && (destination || mergeLevel == 4)) {
            HandDrag(source->GetNode().WorldPosition(), to);
            ShowHand(true);
        }
    } else {
        ShowHand(false);
    }
    UITower* first = TowerAt(kFirstFirePosition);
    if (!first || first->mergeLevel != 4) return;
    Scene().session.ResumePlay(nullptr);
    ShowHand(false);
    GoTo(8, true);
}

// On level 3 the second fire position opens.
void TutorialManager::Step8() {
    if (Scene().session.CurrentLevelNumber() != 3) return;
    HandTap(FirePosition(kFirstFirePosition));
    ShowMessagePopup("New fire positioin", "New fire position unlocked", firePositionSprite, 2, false);
    GoTo(9, true);
}

void TutorialManager::Step9() {
    Node* first = FirePosition(kFirstFirePosition);
    Node* second = FirePosition(kSecondFirePosition);
    if (NothingQueued() && first && second) {
        HandDrag(first->WorldPosition(), second->WorldPosition());
        ShowHand(true);
    } else {
        ShowHand(false);
    }
    if (!TowerAt(kSecondFirePosition)) return;
    ShowHand(false);
    Scene().session.ResumePlay(nullptr);
    GoTo(10, true);
}

// On level 5, a reminder of what merging does.
void TutorialManager::Step10() {
    if (Scene().session.CurrentLevelNumber() != 5) return;
    if (Popup* p = app_.popups.Get("IconPopup")) {
        p->SetLabelTerm(0, "Reminder");
        p->SetImage(0, reminderSprite);
        if (Node* image = p->Image(0); image && image->image) image->image->nativeSize = true;
        app_.popups.Enqueue("IconPopup");
    }
    GoTo(100, true);
}

// The first chest's result: only the claim button takes the tap.
void TutorialManager::Step100() {
    if (!app_.popups.IsViewVisible("General", "ChestResult")) return;
    if (Node* cards = Control("cardsViewButton")) cards->SetActive(true);
    app_.prefs.SetShowCardViewButton(true);
    if (Node* claim = Control("claimChestBtn"); claim && highlightButton) {
        highlightButton->SetWorldPosition(claim->WorldPosition());
        highlightButton->Touch();
    }
    ShowHand(false);
    for (Node* n : {backgroundPanel, overlayImage, highlightImage})
        if (n) n->SetActive(false);
    if (highlightButton) highlightButton->SetActive(true);
}

void TutorialManager::Tap100() {
    app_.log.Info("You Clicked the claim button.");
    ClickControl(Control("claimChestBtn"));
    app_.log.Info("we executed the claim button click.");
    GoTo(110, false);
}

// --- the card lesson ------------------------------------------------------------------------------

void TutorialManager::PointAtCardsButton() {
    Scene().session.PausePlay();
    PointAt(Control("cardsViewButton"));
    if (hand) hand->Face(false, true);
    ShowHighlight();
}

Popup* TutorialManager::CardPropertiesPopup() const {
    for (const auto& name : app_.popups.VisiblePopups())
        if (Popup* p = app_.popups.Get(name); p && p->root && p->root->tag == "CardProperties") return p;
    return nullptr;
}

Node* TutorialManager::CardPropertiesPart(const std::string& part) const {
    Popup* p = CardPropertiesPopup();
    return p ? p->root->Find(part) : nullptr;
}

bool TutorialManager::CanUpgrade(CardName card) const {
    const CardManager& cards = Scene().cards;
    const int required = cards.GetUpgradeRequiredCard(card);
    return required > 0 && cards.State(card).gainedCards >= required &&
           Scene().wallet.Coins() >= cards.GetUpgradeRequiredCoin(card);
}

void TutorialManager::BackButton(bool on) {
    app_.popups.backButtonEnabled = on;
}

// Once the first chest has paid enough: how coins upgrade a card.
void TutorialManager::Step110() {
    if (!CanUpgrade(CardName::SingleTargetTower1) || !MainViewVisible()) return;
    ShowMessagePopup("Upgrade", "Tutorial Use Coin", coinSprite, 2, false);
    GoTo(11, true);
    app_.prefs.Save();
}

void TutorialManager::Step11() {
    if (NothingQueued())
        PointAtCardsButton();
    else
        HideHighlight();
}

void TutorialManager::Tap11() {
    ClickControl(Control("cardsViewButton"));
    HideHighlight();
    GoTo(12, false);
}

void TutorialManager::Step12() {
    if (hand) hand->Face(false, false);
    ShowHighlight();
    BackButton(false);
    PointAt(Control("singleShotCard"));
}

void TutorialManager::Tap12() {
    ClickControl(Control("singleShotCard"));
    GoTo(13, false);
}

void TutorialManager::Step13() {
    if (Popup* p = CardPropertiesPopup()) PointAt(p->Button(0));
}

void TutorialManager::Tap13() {
    if (Popup* p = CardPropertiesPopup()) ClickControl(p->Button(0));
    GoTo(14, false);
    app_.prefs.SetTutorialStep(16);
}

void TutorialManager::Step14() {
    if (overlayImage) overlayImage->SetActive(false);
    if (Node* close = CardPropertiesPart("ButtonClose")) {
        PointAt(close);
        if (hand) hand->Face(true, false);
    }
}

void TutorialManager::Tap14() {
    ClickControl(CardPropertiesPart("ButtonClose"));
    GoTo(15, false);
}

void TutorialManager::Step15() {
    if (hand) hand->Face(true, false);
    if (overlayImage) overlayImage->SetActive(false);
    PointAt(Control("cardsViewCloseBtn"));
}

void TutorialManager::Tap15() {
    BackButton(true);
    ClickControl(Control("cardsViewCloseBtn"));
    HideHighlight();
    GoTo(200, false);
}

// The next chest's claim leads on to the tower creator's upgrade (already stored as the next step).
void TutorialManager::Tap200() {
    ClickControl(Control("claimChestBtn"));
    GoTo(16, true);
}

void TutorialManager::Step16() {
    if (CanUpgrade(CardName::TowerSpawner) && MainViewVisible() && NothingQueued()) {
        ShowCaption("Tutorial upgrade tower spawner", true);
        PointAtCardsButton();
    } else if (app_.popups.IsViewVisible("General", "ChestOpen")) {
        HideHighlight();
        ShowCaption("", false);
    }
}

void TutorialManager::Tap16() {
    ClickControl(Control("cardsViewButton"));
    Scene().cardScreens.ScrollCardList(1);
    HideHighlight();
    GoTo(17, false);
}

void TutorialManager::Step17() {
    BackButton(false);
    ShowCaption("", false);
    if (hand) hand->Face(false, false);
    ShowHighlight();
    PointAt(Control("towerSpawnerCard"));
}

void TutorialManager::Tap17() {
    ClickControl(Control("towerSpawnerCard"));
    GoTo(18, false);
}

void TutorialManager::Step18() {
    if (Popup* p = CardPropertiesPopup()) PointAt(p->Button(0));
}

void TutorialManager::Tap18() {
    BackButton(true);
    if (Popup* p = CardPropertiesPopup()) ClickControl(p->Button(0));
    HideHighlight();
    GoTo(19, true);
}

// After the area-6 chest: make a Break tower active.
void TutorialManager::Step40() {
    if (MainViewVisible() && NothingQueued() && !Scene().cards.State(CardName::BreakTower1).isLocked)
        PointAtCardsButton();
    else if (app_.popups.IsViewVisible("General", "ChestOpen"))
        HideHighlight();
}

void TutorialManager::Tap40() {
    ClickControl(Control("cardsViewButton"));
    Scene().cardScreens.ScrollCardList(0);
    HideHighlight();
    GoTo(41, false);
}

void TutorialManager::Step41() {
    if (hand) hand->Face(false, false);
    ShowHighlight();
    BackButton(false);
    PointAt(Control("breakTower1Card"));
}

void TutorialManager::Tap41() {
    ClickControl(Control("breakTower1Card"));
    GoTo(42, false);
}

void TutorialManager::Step42() {
    if (Popup* p = CardPropertiesPopup()) PointAt(p->Button(1));
}

void TutorialManager::Tap42() {
    BackButton(true);
    if (Popup* p = CardPropertiesPopup()) ClickControl(p->Button(1));
    HideHighlight();
    GoTo(43, true);
}

}  // namespace bv
