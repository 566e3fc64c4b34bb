/*
 * Runs the first-time tutorial on top of the live scene. The constructor finds the overlay's nodes
 * and the step to resume; StartUp later builds the hand and lifts `paused`. From then on CheckStep
 * looks up the current step's row each frame, holds play if the row asks for it and calls its
 * frame function, while a tap on the highlight calls the row's tap function. The boss fight hint
 * borrows the same highlight and takes the tap first while isBossFightTutOn is set. The remaining
 * methods are mostly tools for the steps: hand, highlight, caption, popups and scene lookups.
 */
#include "tutorial/TutorialManager.h"

#include <algorithm>

#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"
#include "board/TowerManager.h"
#include "context/AppContext.h"
#include "context/SessionState.h"
#include "economy_ui/MasterCanvasUIManager.h"
#include "enemies/EnemySpawner.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Layout.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "platform/World.h"
#include "tutorial/HandMove.h"

namespace bv {

namespace {

constexpr const char* kLayout = "tutorial";
constexpr const char* kIntroPicture = "introPicture";

// Accepts a null node, and touches the active state only on a real change, so steps may call it
// every frame.
void SetShown(Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}

}  // namespace

TutorialManager::TutorialManager(AppContext& app, Node& overlay) : app_(app), overlay_(overlay) {
    tutorialStep = StepForStored(app.prefs.TutorialStep());
    backgroundPanel = overlay.Find("backgroundPanel");
    overlayImage = overlay.Find("overlayImage");
    highlightImage = overlay.Find("highlightImage");
    highlightButton = overlay.Find("highlightButton");
    tutorialText = overlay.Find("tutorialText");
    if (tutorialText) firstTutTextTransform = tutorialText->LocalPosition();
    if (highlightButton) {
        if (!highlightButton->button) highlightButton->button = ButtonPart{};
        // The handler captures `this`, so the manager has to live as long as the button can be
        // clicked.
        highlightButton->button->onClick.push_back([this] { OnHighlightImageClicked(); });
    }
}

int TutorialManager::StepForStored(int stored) {
    if (stored < 0) return 0;
    const auto& steps = Steps();
    if (steps.count(stored)) return stored;
    // Past the lesson's end the tutorial is over (the steps numbered from 100 on are the table's own);
    // inside it, a gap goes on at the next step.
    if (stored >= kOver) return stored;
    // The dereference needs a table key above `stored`, which is below kOver here. If steps 5 and
    // 7 existed but not 6, a stored 6 would go on at 7.
    return steps.upper_bound(stored)->first;
}

// The end has no row of its own: a step number the table lacks is what marks the tutorial as
// finished.
bool TutorialManager::IsOver() const {
    return !Steps().count(tutorialStep);
}

bool TutorialManager::HighlightShown() const {
    return highlightButton && highlightButton->ActiveInHierarchy();
}

void TutorialManager::Start() {
    // Reads the raw stored value again rather than tutorialStep, which the constructor has already
    // corrected, so that the warning can name both.
    const int stored = app_.prefs.TutorialStep();
    app_.log.Info("TutorialManager tutorialStep: " + std::to_string(stored));
    if (!Steps().count(stored) && stored != kOver)
        app_.log.Warning(
            "TutorialManager: stored step " + std::to_string(stored) + " is not a step of the tutorial; " +
            (IsOver() ? std::string("it is over") : "going on at step " + std::to_string(tutorialStep)));
    StartRoutine(StartUp());
}

Routine TutorialManager::StartUp() {
    co_await Wait(1);
    std::string error;
    auto node = app_.layouts.InstantiateTemplate(kLayout, "touchHint", &error);
    if (!node) {
        // `paused` stays true and `hand` null after this, so CheckStep keeps returning early and
        // no step runs.
        app_.log.Error("TutorialManager: " + error);
        co_return;
    }
    // Hidden from the beginning; the hand appears when a step or the boss hint calls ShowHand.
    node->SetActive(false);
    node->SetLocalPosition({0, 0});
    // The overlay takes ownership of the node; `hand` is only a plain pointer into it.
    Node& placed = overlay_.AddChild(std::move(node));
    hand = &placed.AddComponent<HandMove>();
    const Vec2 here = overlay_.WorldPosition();
    FindPair(true);
    hand->setSourceDestinationPosition(here, here);
    hand->Restart();
    paused = false;
}

// --- the per-frame check ----------------------------------------------------------------------------

void TutorialManager::CheckStep() {
    if (paused || !hand) return;
    SessionState& game = Scene().session;
    // The request flag stays set until the highlight is tapped, so the ordinary step rests for as
    // long as the boss hint is wanted, even while the hint still waits for popups to close.
    if (game.ShowFightBossTutorial) {
        ShowFightBossTutorial(false);
        return;
    }
    auto row = Steps().find(tutorialStep);
    if (row == Steps().end()) return;
    // Decided before the row's function runs, so a highlight which that function brings up holds
    // play from the next frame on.
    if (row->second.pauses == Holds::Yes || (row->second.pauses == Holds::WhenShown && HighlightShown()))
        game.PausePlay();
    // If this moves to another step, the new row is first looked up in the next frame.
    if (row->second.frame) (this->*row->second.frame)();
}

void TutorialManager::GoTo(int step, bool store) {
    tutorialStep = step;
    if (store) app_.prefs.SetTutorialStep(step);
}

void TutorialManager::OnHighlightImageClicked() {
    if (isBossFightTutOn) {
        SessionState& game = Scene().session;
        isBossFightTutOn = false;
        // Left set, this flag would make the next CheckStep bring the hint up again.
        game.ShowFightBossTutorial = false;
        game.ResumePlay(nullptr);
        // Play is resumed before the click, so the button's actions run in a game that is no
        // longer held by the hint.
        ClickControl(Control("fightBossButton"));
        HideHighlight();
        ShowCaption("", false);
        return;
    }
    auto row = Steps().find(tutorialStep);
    if (row != Steps().end() && row->second.tap) (this->*row->second.tap)();
}

void TutorialManager::ShowFightBossTutorial(bool showFirstTimeText) {
    // A refusal leaves the session's request flag as it is, so CheckStep tries again each frame
    // until the main view is free. The last test stops a hint already on screen from being set up
    // twice.
    if (!MainViewVisible() || !NothingQueued() || isBossFightTutOn) return;
    SessionState& game = Scene().session;
    isBossFightTutOn = true;
    game.BossFightHasShownToUser = true;
    game.PausePlay();
    // Undoes any flip an earlier step may have given the hand.
    if (hand) hand->Face(false, false);
    PointAt(Control("fightBossButton"));
    ShowHighlight();
    // The term is set in either case; the argument decides only whether the caption is visible.
    ShowCaption("Boss Fight Intro", showFirstTimeText);
}

// --- the enemy introductions -----------------------------------------------------------------------

void TutorialManager::EnemyIntro() {
    SessionState& game = Scene().session;
    auto& prefs = app_.prefs;
    const EnemyType t = Scene().spawner.GetCurrentLevelEnemyType(game.CurrentLevelNumber());
    struct Intro {
        EnemyType type;
        const char* term;
        bool (PlayerPrefsManager::*introduced)() const;
        void (PlayerPrefsManager::*mark)(bool);
    };
    // Each row pairs the getter and setter of one preference flag, so a further enemy kind with a
    // plain picture needs only another row.
    static const Intro intros[] = {
        {EnemyType::Green, "Enemy Intro Green", &PlayerPrefsManager::EnemyGreenIntroduced,
         &PlayerPrefsManager::SetEnemyGreenIntroduced},
        {EnemyType::Red, "Enemy Intro Red", &PlayerPrefsManager::EnemyRedIntroduced,
         &PlayerPrefsManager::SetEnemyRedIntroduced},
        {EnemyType::Blue, "Enemy Intro Blue", &PlayerPrefsManager::EnemyBlueIntroduced,
         &PlayerPrefsManager::SetEnemyBlueIntroduced},
        {EnemyType::Brown, "Enemy Intro Brown", &PlayerPrefsManager::EnemyBrownIntroduced,
         &PlayerPrefsManager::SetEnemyBrownIntroduced},
    };
    for (const Intro& intro : intros) {
        if (intro.type != t || (prefs.*intro.introduced)()) continue;
        ShowMessagePopup("New Enemy", intro.term, std::string("enemy/") + EnemyTypeName(t), 2, true);
        (prefs.*intro.mark)(true);
        return;
    }
    // Shield enemies are not in the table because they have a popup of their own instead of the
    // picture message.
    if (t == EnemyType::Shield && !prefs.EnemyShieldIntroduced()) {
        app_.popups.Show("ShieldEnemyIntroPopup");
        prefs.SetEnemyShieldIntroduced(true);
    }
}

// The message popup with a picture: either the popup's own image (native size, scaled), or, for an
// enemy, the image made transparent and the enemy's picture laid over it.
void TutorialManager::ShowMessagePopup(const std::string& title, const std::string& body,
                                       const std::string& picture, float scale, bool pictureOverImage) {
    Popup* p = app_.popups.Get("IconMessagePopup");
    if (!p) return;
    p->SetLabel(0, app_.localization.Get(title));
    p->SetLabel(1, app_.localization.Get(body));
    if (Node* image = p->Image(0)) {
        // The popup is reused, so a picture laid over it earlier must go, or pictures would pile
        // up on one another.
        for (auto& child : image->Children())
            if (child->name == kIntroPicture) child->Destroy();
        if (pictureOverImage) {
            // Only the image's own colour goes transparent: the picture laid over it must show.
            image->color.a = 0;
            auto over = std::make_unique<Node>(kIntroPicture);
            over->size = image->size;
            over->image = ImagePart{};
            over->image->sprite = picture;
            over->SetLocalScale({scale, scale});
            image->AddChild(std::move(over));
        } else {
            // An earlier enemy introduction may have left the image transparent.
            image->color.a = 1;
            p->SetImage(0, picture);
            if (image->image) image->image->nativeSize = true;
            image->SetLocalScale({scale, scale});
        }
        image->Touch();
    }
    // Queued last, once labels and picture are in place.
    app_.popups.Enqueue("IconMessagePopup");
}

// --- presentation ----------------------------------------------------------------------------------

void TutorialManager::ShowHand(bool shown) {
    if (hand) SetShown(&hand->GetNode(), shown);
}

void TutorialManager::HandTap(Node* control) {
    if (!control || !hand) return;
    const Vec2 at = control->WorldPosition();
    // Steps may point at the same control every frame; restarting each time would keep the hand
    // stuck at the beginning of its press.
    if (hand->startPosition == at && hand->targetPosition == at) return;
    hand->setSourceDestinationPosition(at, at);
    hand->Restart();
}

void TutorialManager::HandDrag(Vec2 from, Vec2 to) {
    if (!hand) return;
    // For an unchanged pair of points these two tests let the gesture restart only when the hand
    // is not travelling and isMerging is set. New points restart it at once.
    if (hand->startPosition == from && hand->targetPosition == to && hand->isMoving) return;
    if (hand->startPosition == from && hand->targetPosition == to && !isMerging) return;
    hand->setSourceDestinationPosition(from, to);
    hand->Restart();
}

void TutorialManager::PointAt(Node* control) {
    if (!control) return;
    const Vec2 at = control->WorldPosition();
    Vec2 size = control->size;
    const Vec2 scale = control->WorldScale();
    // World size of the control. The absolute value is for mirrored controls, whose scale is
    // negative, and the minimum of 1 keeps small ones easy to hit. A 2 by 0.5 control scaled by
    // -1.5 and 1 gives 3 by 1: the tap area takes that size, the two images 3.4 by 1.4.
    size = {std::max(1.0f, size.x * std::abs(scale.x)), std::max(1.0f, size.y * std::abs(scale.y))};
    for (Node* n : {highlightImage, highlightButton, overlayImage}) {
        if (!n) continue;
        n->SetWorldPosition(at);
        n->size = n == highlightButton ? size : Vec2{size.x + 0.4f, size.y + 0.4f};
        n->Touch();
    }
    HandTap(control);
}

// Only makes the nodes visible; PointAt has to have placed them, or they show at their previous
// spot.
void TutorialManager::ShowHighlight() {
    ShowHand(true);
    for (Node* n : {backgroundPanel, overlayImage, highlightImage, highlightButton}) SetShown(n, true);
}

void TutorialManager::HideHighlight() {
    ShowHand(false);
    for (Node* n : {backgroundPanel, overlayImage, highlightImage, highlightButton}) SetShown(n, false);
}

void TutorialManager::ShowCaption(const std::string& term, bool shown) {
    if (!tutorialText) return;
    // An empty term keeps the present wording and changes only the visibility.
    if (!term.empty()) {
        if (!tutorialText->text) tutorialText->text = TextPart{};
        tutorialText->text->text.clear();
        tutorialText->text->term = term;
        tutorialText->Touch();
    }
    SetShown(tutorialText, shown);
}

void TutorialManager::ClickControl(Node* control) {
    // A control that is not interactable ignores the tutorial's click too.
    if (!control || !control->button || !control->button->interactable) return;
    auto actions = control->button->onClick;  // a click may rebuild the control
    for (auto& action : actions) action();
}

// Keeps the hand's drag on the pair it shows; hides it while the player drags that tower.
void TutorialManager::DragWatch() {
    UITower* source = sourceTower.Get();
    UITower* destination = destinationTower.Get();
    // A travelling hand is left alone so that its drag is not cut short. After the player has held
    // the tower, isMerging causes the pair's positions to be read again even if the hand is
    // moving.
    if (hand && (!hand->isMoving || isMerging)) {
        isMerging = false;
        if (source && destination)
            HandDrag(source->GetNode().WorldPosition(), destination->GetNode().WorldPosition());
    }
    // The pointer test matters when DraggingTower still names the tower after the release: the
    // hand then comes back.
    const bool held = source && (source->IsMerging ||
                                 (Scene().towers.DraggingTower == source && app_.world.Pointer().IsDown()));
    if (!source || !held) {
        ShowHand(true);
    } else {
        isMerging = true;
        ShowHand(false);
    }
}

bool TutorialManager::FindPair(bool two) {
    UITower* from = sourceTower.Get();
    UITower* to = destinationTower.Get();
    // The towers held now go in as starting values. When no pair is found, both references keep
    // what they had.
    if (!Scene().positions.GetTwoTowers(mergeLevel, from, to, two)) return false;
    sourceTower = from ? from->Ref() : TowerRef();
    destinationTower = to ? to->Ref() : TowerRef();
    return true;
}

// --- reads -----------------------------------------------------------------------------------------

int TutorialManager::Weight() const {
    return Scene().towers.NumberOfMergedHeros();
}

bool TutorialManager::MainViewVisible() const {
    return app_.popups.MainViewVisible();
}

bool TutorialManager::NothingQueued() const {
    return app_.popups.QueueEmpty() && app_.popups.VisiblePopups().empty();
}

Node* TutorialManager::FirePosition(int index) const {
    const auto& fire = Scene().canvas.fireArea;
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. Outside the fire area the result is null.
    return index >= 0 && static_cast<std::size_t>(index) < fire.size() ? fire[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

UITower* TutorialManager::TowerAt(int fireIndex) const {
    return GameCanvasUIManager::TowerIn(FirePosition(fireIndex));
}

Node* TutorialManager::Control(const std::string& name) const {
    // Looked up when first needed, then kept: the controls live as long as the scene.
    auto it = controls_.find(name);
    // A cached null is not trusted: a control missing at the first lookup is searched for again on
    // the next call.
    if (it != controls_.end() && it->second && !it->second->IsDestroyed()) return it->second;
    Node* found = name == "towerSpawnerButton" ? Scene().canvas.towerSpawnerButton : Scene().master.Get(name);
    controls_[name] = found;
    return found;
}

}  // namespace bv
