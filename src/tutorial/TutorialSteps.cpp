// The tutorial's steps: one row each (does the step hold play every frame, what it does each frame,
// what a tap on the highlight does), and the steps' own work. Steps 0 to 10 teach the board on
// levels 1 to 5; step 100 waits for the first chest's result.
#include <cstdint>

#include "board/PositionManager.h"
#include "board/TowerManager.h"
#include "context/AppContext.h"
#include "context/SessionState.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "tutorial/HandMove.h"
#include "tutorial/TutorialManager.h"

namespace bv {

const std::map<int, TutorialManager::StepRow>& TutorialManager::Steps() {
    using T = TutorialManager;
    static const std::map<int, StepRow> steps{
        {0, {true, &T::Step0, nullptr}},    {1, {true, &T::Step1, nullptr}},
        {2, {true, &T::Step2, nullptr}},    {3, {true, &T::Step3, nullptr}},
        {4, {false, &T::Step4, nullptr}},   {5, {true, &T::Step5, nullptr}},
        {6, {true, &T::Step6, nullptr}},    {7, {true, &T::Step7, nullptr}},
        {8, {false, &T::Step8, nullptr}},   {9, {true, &T::Step9, nullptr}},
        {10, {false, &T::Step10, nullptr}}, {100, {false, &T::Step100, &T::Tap100}},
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

}  // namespace bv
