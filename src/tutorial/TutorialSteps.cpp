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
#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "tutorial/HandMove.h"
#include "tutorial/TutorialManager.h"
#include "ui/UIManager.h"

namespace bv {

// Leads a new player through numbered steps held in one fixed table. A step's frame function is
// polled: it checks whether the game is ready, aims the hand or highlight at a control, and either
// waits or calls GoTo. Where a row has a tap function, the tap goes to the real control through
// ClickControl before GoTo moves on. The numbers are not the playing order: 10 leads to 100, 110,
// 11 to 15, 200, 16 to 33, then 40 to 42. Board steps work from sourceTower, destinationTower and
// mergeLevel; later ones share the highlight and the back button.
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
        {42, {No, &T::Step42, &T::Tap42}},    {19, {No, &T::Step19, nullptr}},
        {20, {Shown, &T::Step20, &T::Tap20}}, {21, {No, &T::Step21, &T::Tap21}},
        {22, {Shown, &T::Step22, &T::Tap22}}, {23, {No, &T::Step23, &T::Tap23}},
        {24, {No, &T::Step24, &T::Tap24}},    {25, {Shown, &T::Step25, &T::Tap25}},
        {26, {No, &T::Step26, &T::Tap26}},    {27, {Shown, &T::Step27, &T::Tap27}},
        {28, {No, &T::Step28, &T::Tap28}},    {29, {Shown, &T::Step29, &T::Tap29}},
        {30, {No, &T::Step30, &T::Tap30}},    {31, {No, &T::Step31, &T::Tap31}},
        {32, {Shown, &T::Step32, &T::Tap32}}, {33, {No, &T::Step33, nullptr}},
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
    // The step ends when Weight() reaches 4; at 3 the hand stays on the spawner button.
    if (Weight() > 3) {
        // The caption is moved for the merge lesson only; step 2 sets its height back to 0 when it
        // ends.
        if (tutorialText) tutorialText->SetLocalPosition(firstTutTextTransform);
        ShowCaption("Tutorial merge two towers", true);
        GoTo(2, false);
    }
}

// Merge up to a level-3 tower; then the first fire position opens.
void TutorialManager::Step2() {
    // Without a pair there is nothing to drag, so the hand goes away and the step tries again next
    // frame.
    if (!FindPair(false)) {
        ShowHand(false);
        return;
    }
    DragWatch();
    if (mergeLevel != 3) return;
    // The position has to open before step 3 starts, because that step asks for a tower to be
    // dragged onto it.
    Scene().positions.ChangeFireState({kFirstFirePosition}, PositionState{false, true});
    ShowCaption("", false);
    // Only the height is reset; x keeps the value it had.
    if (tutorialText) tutorialText->SetLocalPosition({tutorialText->LocalPosition().x, 0});
    GoTo(3, false);
}

// Put a tower on the first fire position; then meet the first enemy.
void TutorialManager::Step3() {
    Node* fire = FirePosition(kFirstFirePosition);
    // The tower on the position is what ends the step. Until one stands there, this branch only
    // redraws the hint and returns.
    if (!TowerAt(kFirstFirePosition)) {
        // FindPair is used here just for its source tower: the hand drags that one to the fire
        // position, not to its partner.
        if (fire && FindPair(false))
            if (UITower* source = sourceTower.Get()) {
                HandDrag(source->GetNode().WorldPosition(), fire->WorldPosition());
                ShowHand(true);
            }
        return;
    }
    ShowHand(false);
    ShowMessagePopup("New Enemy", "Enemy Intro Purple", "enemy/Purple", 2, true);
    // Step 4 is the first row that does not hold play, so the wave can run once this step is left.
    GoTo(4, true);
}

// Let the wave come until there is enough for the next lesson.
void TutorialManager::Step4() {
    // Energy in hand and four times Weight() must together reach 32. With a Weight() of 4, energy
    // 15 gives 31 and waits, while 16 gives 32 and goes on. The sum is taken in 64 bits, so a
    // large energy amount cannot overflow it.
    if (std::int64_t{Scene().session.EnergyAmount()} + 4 * Weight() < 32) return;
    // This pause outlasts the step: steps 5 and 6 leave it alone, and step 7 resumes play once its
    // tower is placed.
    Scene().session.PausePlay();
    GoTo(5, true);
}

// The same lesson as step 1 with a higher goal: the hand stays on the spawner button until
// Weight() reaches 8.
void TutorialManager::Step5() {
    HandTap(Control("towerSpawnerButton"));
    ShowHand(true);
    if (Weight() > 7) GoTo(6, false);
}

// Guides merging as step 2 does, but opens no position and changes no caption; a mergeLevel of 3
// is enough to go on.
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
        // At merge level 4 the merging is done, so the same hand now leads to the fire position
        // instead of the partner tower.
        if (mergeLevel == 4 && fire) to = fire->WorldPosition();
        if (source && (destination || mergeLevel == 4)) {
            HandDrag(source->GetNode().WorldPosition(), to);
            ShowHand(true);
        }
    } else {
        ShowHand(false);
    }
    // Tested every frame, whether or not a pair was found. A tower of another level on the
    // position does not end the step, so the player has to bring the level-4 one.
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

// Shows the drag from the first fire position to the second, but only while nothing is queued.
// Only the tower's arrival on the second position ends the step, however it got there.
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
    // The reminder is optional: if the popup cannot be found, the tutorial still moves on to step
    // 100.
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
    // Steps 100 and 200 both run this function and differ only in their tap. Nothing happens until
    // the chest's result is on screen.
    if (!app_.popups.IsViewVisible("General", "ChestResult")) return;
    if (Node* cards = Control("cardsViewButton")) cards->SetActive(true);
    // Stored as well as shown, so the cards button is not tied to this one session.
    app_.prefs.SetShowCardViewButton(true);
    if (Node* claim = Control("claimChestBtn"); claim && highlightButton) {
        // The invisible part of the highlight is laid over the claim button. Repeating this each
        // frame keeps the two together if the button moves.
        highlightButton->SetWorldPosition(claim->WorldPosition());
        highlightButton->Touch();
    }
    ShowHand(false);
    // The panel, overlay and image are switched off so the chest's result stays in full view; only
    // highlightButton remains to take the tap.
    for (Node* n : {backgroundPanel, overlayImage, highlightImage})
        if (n) n->SetActive(false);
    if (highlightButton) highlightButton->SetActive(true);
}

// The tap landed on highlightButton, so it has to be handed to the real claim button for the chest
// to be claimed.
void TutorialManager::Tap100() {
    app_.log.Info("You Clicked the claim button.");
    ClickControl(Control("claimChestBtn"));
    app_.log.Info("we executed the claim button click.");
    GoTo(110, false);
}

// --- the card lesson ------------------------------------------------------------------------------

void TutorialManager::PointAtCardsButton() {
    // Shared by steps 11, 16, 22 and 40, which call it again on each frame they are ready, so
    // pause, pointer and highlight are reapplied rather than set once.
    Scene().session.PausePlay();
    PointAt(Control("cardsViewButton"));
    if (hand) hand->Face(false, true);
    ShowHighlight();
}

// Looks for the tag on the popup's root, not for a popup name, and returns the first visible
// match. The result is null while no card's popup is open, which is normal for a few frames after
// a tap.
Popup* TutorialManager::CardPropertiesPopup() const {
    for (const auto& name : app_.popups.VisiblePopups())
        if (Popup* p = app_.popups.Get(name); p && p->root && p->root->tag == "CardProperties") return p;
    return nullptr;
}

// Returns null when no card's popup is visible, so callers can ask for a part before the popup has
// opened.
Node* TutorialManager::CardPropertiesPart(const std::string& part) const {
    Popup* p = CardPropertiesPopup();
    return p ? p->root->Find(part) : nullptr;
}

// True when both the cards and the coins suffice; having exactly the needed amount counts. A
// requirement of 0 or less means no upgrade, and without that test a card with 0 gained would pass
// as 0 >= 0.
bool TutorialManager::CanUpgrade(CardName card) const {
    const CardManager& cards = Scene().cards;
    const int required = cards.GetUpgradeRequiredCard(card);
    return required > 0 && cards.State(card).gainedCards >= required &&
           Scene().wallet.Coins() >= cards.GetUpgradeRequiredCoin(card);
}

// Steps inside a guided run switch the back button off every frame so the player cannot leave
// halfway. The tap that ends the run must switch it on again, as Tap15 does for the run from step
// 12.
void TutorialManager::BackButton(bool on) {
    if (on)
        app_.popups.ForceEnableBackButton();
    else
        app_.popups.DisableBackButton();
}

// Once the first chest has paid enough: how coins upgrade a card.
void TutorialManager::Step110() {
    // The lesson starts only when this upgrade can be paid for, since the following steps lead the
    // player to buy it.
    if (!CanUpgrade(CardName::SingleTargetTower1) || !MainViewVisible()) return;
    ShowMessagePopup("Upgrade", "Tutorial Use Coin", coinSprite, 2, false);
    GoTo(11, true);
    app_.prefs.Save();
}

// The highlight gives way to whatever is queued, such as step 110's message, and comes back when
// the queue is empty.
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

// Turns the hand back from the facing PointAtCardsButton gave it, and shows the highlight that
// Tap11 hid.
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

// Until the card's popup is visible the pointer stays where step 12 left it.
void TutorialManager::Step13() {
    if (Popup* p = CardPropertiesPopup()) PointAt(p->Button(0));
}

void TutorialManager::Tap13() {
    if (Popup* p = CardPropertiesPopup()) ClickControl(p->Button(0));
    GoTo(14, false);
    // Must follow GoTo, so that 16 is the value left in the preferences. Steps 14, 15 and 200
    // still play in this session, but the stored step is already past the upgrade just bought.
    app_.prefs.SetTutorialStep(16);
}

// The overlay is switched off while the pointer moves to the popup's close button, and the hand
// turns the other way for it.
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

// Ends the run that began in step 12: the back button returns and the highlight goes before the
// wait for the next chest.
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

// If neither branch applies, the screen is left as it was. An opening chest clears both caption
// and highlight, so neither covers it.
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
    // The list is scrolled before step 17 starts, so the tower spawner's card is in place when the
    // pointer goes to it.
    Scene().cardScreens.ScrollCardList(1);
    HideHighlight();
    GoTo(17, false);
}

void TutorialManager::Step17() {
    BackButton(false);
    // Clears the caption that step 16 put up.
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

// Ends the second upgrade run. Unlike the first, it does not guide the player through closing the
// popup; step 19 simply waits for its level.
void TutorialManager::Tap18() {
    BackButton(true);
    if (Popup* p = CardPropertiesPopup()) ClickControl(p->Button(0));
    HideHighlight();
    GoTo(19, true);
}

// After the area-6 chest: make a Break tower active.
void TutorialManager::Step40() {
    // The card must be unlocked first, so this step can wait a long time after step 33 hands over
    // to it.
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

// Uses the popup's second button, where the upgrade steps 13 and 18 use the first.
void TutorialManager::Step42() {
    if (Popup* p = CardPropertiesPopup()) PointAt(p->Button(1));
}

void TutorialManager::Tap42() {
    BackButton(true);
    if (Popup* p = CardPropertiesPopup()) ClickControl(p->Button(1));
    HideHighlight();
    // 43 has no row in the table, so the chain of steps ends here.
    GoTo(43, true);
}

// --- the shop, the active tower, the boosters, the menu --------------------------------------------

Popup* TutorialManager::VisiblePopup(const std::string& name) const {
    // Returns null unless the popup is on screen, so the steps that use it wait for it to open
    // instead of pointing at a hidden one.
    return app_.popups.IsVisible(name) ? app_.popups.Get(name) : nullptr;
}

// From level 15: a gift of gems, and the shop button.
void TutorialManager::Step19() {
    // Tested with less-than, so a player who is already past level 15 still gets the gift.
    if (Scene().session.CurrentLevelNumber() < 15) return;
    // The gems and the step move on in one frame, so one commit holds both: the gift comes once.
    Scene().session.AddGem(100, "Reward", "Tutorial");
    app_.prefs.SetShowShopViewButton(true);
    if (Node* shop = Control("shopViewButton")) shop->SetActive(true);
    ShowMessagePopup("Reward", "Tutorial you got 100 free gems", gemSprite, 2, false);
    GoTo(20, true);
    app_.prefs.Save();
}

// Hides the highlight whenever the main view is covered or something is queued, so it never points
// at a button that is out of reach.
void TutorialManager::Step20() {
    if (MainViewVisible() && NothingQueued()) {
        PointAt(Control("shopViewButton"));
        if (hand) hand->Face(false, true);
        ShowHighlight();
    } else {
        HideHighlight();
    }
}

void TutorialManager::Tap20() {
    // The shop's sections are set before the click opens it, so the chest that step 21 points at
    // is showing.
    if (Node* loot = Control("shopLootBoxSection")) loot->SetActive(true);
    if (Node* offers = Control("shopSpecialOfferSection")) offers->SetActive(false);
    ClickControl(Control("shopViewButton"));
    GoTo(21, false);
}

void TutorialManager::Step21() {
    BackButton(false);
    PointAt(Control("basicChestBuyBtn"));
}

void TutorialManager::Tap21() {
    BackButton(true);
    ClickControl(Control("basicChestBuyBtn"));
    HideHighlight();
    GoTo(22, true);
}

void TutorialManager::Step22() {
    const bool owned = !Scene().cards.State(CardName::FreezTower3).isLocked;
    if (NothingQueued() && owned && MainViewVisible()) {
        // If the tower is already active there is nothing to teach, and steps 23 and 24 are
        // skipped too.
        if (Scene().towers.IsTowerActive(TowerRace::Freeze, TowerType::Tower3))
            GoTo(25, true);
        else
            PointAtCardsButton();
    } else if (app_.popups.IsViewVisible("General", "ChestOpen")) {
        HideHighlight();
    }
}

void TutorialManager::Tap22() {
    ClickControl(Control("cardsViewButton"));
    Scene().cardScreens.ScrollCardList(0);
    HideHighlight();
    GoTo(23, false);
}

void TutorialManager::Step23() {
    if (hand) hand->Face(false, false);
    ShowHighlight();
    BackButton(false);
    PointAt(Control("freezeTower3Card"));
}

void TutorialManager::Tap23() {
    ClickControl(Control("freezeTower3Card"));
    GoTo(24, false);
}

void TutorialManager::Step24() {
    if (Popup* p = CardPropertiesPopup()) PointAt(p->Button(1));
}

void TutorialManager::Tap24() {
    BackButton(true);
    if (Popup* p = CardPropertiesPopup()) ClickControl(p->Button(1));
    HideHighlight();
    GoTo(25, true);
}

void TutorialManager::Step25() {
    if (!MainViewVisible() || !NothingQueued()) return;
    const int level = Scene().session.CurrentLevelNumber();
    // Above level 18, or with more than 9 left on the boost, the lesson is skipped. On level 18 a
    // remainder of 10 skips it and 9 still shows it; below level 18 the step waits.
    if (level > 18 || Scene().uiManager.attack2xTimeRemaining() > 9) {
        GoTo(27, true);
    } else if (level == 18) {
        PointAt(Control("attack2xImage"));
        BackButton(false);
        if (hand) hand->Face(false, true);
        ShowHighlight();
    }
}

void TutorialManager::Tap25() {
    ClickControl(Control("attack2xImage"));
    HideHighlight();
    GoTo(26, false);
}

// Tap25 hid the highlight, so it is shown again only once the booster popup is there to point at.
void TutorialManager::Step26() {
    if (Popup* p = VisiblePopup("BoosterPopup")) {
        PointAt(p->Button(1));
        if (hand) hand->Face(false, false);
        ShowHighlight();
    }
}

void TutorialManager::Tap26() {
    BackButton(true);
    if (Popup* p = VisiblePopup("BoosterPopup")) ClickControl(p->Button(1));
    HideHighlight();
    GoTo(27, true);
}

void TutorialManager::Step27() {
    // The gem test guards the skip as well: at level 26 with 5 gems the step waits, and with 6 it
    // moves on to 29.
    if (MainViewVisible() && NothingQueued() && Scene().wallet.Gems() > 5) {
        const int level = Scene().session.CurrentLevelNumber();
        if (level >= 26) {
            GoTo(29, true);
        } else if (level == 25) {
            PointAt(Control("autoMergeImage"));
            BackButton(false);
            if (hand) hand->Face(false, true);
            ShowHighlight();
        }
    } else if (app_.popups.IsViewVisible("General", "ChestOpen")) {
        HideHighlight();
    }
}

void TutorialManager::Tap27() {
    ClickControl(Control("autoMergeImage"));
    HideHighlight();
    GoTo(28, false);
}

// As step 26, but for the auto-merge booster: it waits for the popup and then points at its second
// button.
void TutorialManager::Step28() {
    if (Popup* p = VisiblePopup("BoosterPopup")) {
        PointAt(p->Button(1));
        ShowHighlight();
    }
}

void TutorialManager::Tap28() {
    BackButton(true);
    if (Popup* p = VisiblePopup("BoosterPopup")) ClickControl(p->Button(1));
    HideHighlight();
    // A Test market build has no leaderboard to show: the menu's lesson is skipped there.
    GoTo(app_.build.MARKET_NAME == MarketName::Test ? 33 : 29, true);
}

void TutorialManager::Step29() {
    if (MainViewVisible() && NothingQueued() && Scene().session.CurrentLevelNumber() > 28) {
        // A username other than the localized "Guest" means the player already has a name, so
        // steps 30 to 32 are skipped.
        if (app_.prefs.PlayerUsername() != app_.localization.Get("Guest")) {
            GoTo(33, true);
            return;
        }
        // The menu is closed first, so the tap on the more button starts from a closed menu.
        Scene().uiManager.CloseMenu();
        PointAt(Control("moreButton"));
        BackButton(false);
        if (hand) hand->Face(true, false);
        ShowHighlight();
    } else if (app_.popups.IsViewVisible("General", "ChestOpen")) {
        HideHighlight();
    }
}

// The highlight is left on here, because step 30 only moves the pointer and does not show it
// again.
void TutorialManager::Tap29() {
    ClickControl(Control("moreButton"));
    GoTo(30, false);
}

void TutorialManager::Step30() {
    PointAt(Control("settingsButton"));
}

void TutorialManager::Tap30() {
    ClickControl(Control("settingsButton"));
    HideHighlight();
    GoTo(31, false);
}

void TutorialManager::Step31() {
    if (Popup* p = VisiblePopup("SettingsPopup")) {
        PointAt(p->Button(0));
        ShowHighlight();
    }
}

void TutorialManager::Tap31() {
    BackButton(true);
    if (Popup* p = VisiblePopup("SettingsPopup")) ClickControl(p->Button(0));
    HideHighlight();
    GoTo(32, false);
}

// Waits for the main view and an empty queue, so the leaderboard button is not pointed at while
// the settings lesson still covers it.
void TutorialManager::Step32() {
    if (!MainViewVisible() || !NothingQueued()) return;
    PointAt(Control("leaderboardButton"));
    if (hand) hand->Face(true, false);
    ShowHighlight();
}

void TutorialManager::Tap32() {
    ClickControl(Control("leaderboardButton"));
    HideHighlight();
    GoTo(33, true);
}

// A pass-through: every path that finishes or skips the menu lesson meets here and goes on to the
// Break tower's steps.
void TutorialManager::Step33() {
    GoTo(40, true);
}

}  // namespace bv
