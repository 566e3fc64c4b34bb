#pragma once

#include <map>
#include <optional>
#include <string>

#include "board/UITower.h"
#include "context/SceneBound.h"
#include "platform/Component.h"
#include "platform/Geometry.h"
#include "types/CardTypes.h"

namespace bv {

class Popup;

class HandMove;
class Node;
struct AppContext;

// The first-time tutorial: a step machine checked once a frame after the frame's other updates.
// A step either watches the game and moves on when a condition holds, or points at one control
// with the hand and the highlight and moves on when the player taps the highlight, which then
// performs the control's click itself. Stored steps survive a restart; the others live in memory,
// so a restart resumes at the last stored step. The steps are rows of a table (TutorialSteps.cpp):
// a new step is a new row.
class TutorialManager : public Component, public SceneBound {
  public:
    // overlay: the tutorial's layer of the scene (layout "tutorial": panels, highlight, caption).
    TutorialManager(AppContext& app, Node& overlay);

    // Steps 43 and above (other than the table's own) mean the tutorial is over.
    static constexpr int kOver = 43;
    // The board's first and second fire positions: 0, which the tutorial opens, and 4, which
    // opens on level 3.
    static constexpr int kFirstFirePosition = 0;
    static constexpr int kSecondFirePosition = 4;

    int tutorialStep = 0;
    bool paused = true;
    bool isMerging = false;
    bool isBossFightTutOn = false;
    TowerRef sourceTower, destinationTower;
    int mergeLevel = 0;
    HandMove* hand = nullptr;
    Node *highlightImage = nullptr, *highlightButton = nullptr;
    Node *backgroundPanel = nullptr, *overlayImage = nullptr;
    Node* tutorialText = nullptr;
    Vec2 firstTutTextTransform;
    std::string firePositionSprite = "tutorial/firePosition";
    std::string coinSprite = "icon/coin";
    std::string gemSprite = "tutorial/gem";
    std::string reminderSprite = "tutorial/reminder";

    // The per-frame check: runs the current step (after the frame's other updates).
    void CheckStep();
    void OnHighlightImageClicked();
    void ShowFightBossTutorial(bool showFirstTimeText);
    // At every level start: the introduction of a new enemy kind.
    void InitLevel() { EnemyIntro(); }
    void EnemyIntro();

    // The step a stored value stands for: itself when the table has it, the next step the table
    // has, or the end; a value below 0 starts at 0.
    static int StepForStored(int stored);
    bool IsOver() const;
    // Whether the highlight (and its tap target) is showing.
    bool HighlightShown() const;

    // --- what a step row does (TutorialSteps.cpp) ---
    // Whether a step holds play: never, every frame, or while its highlight shows.
    enum class Holds { No, Yes, WhenShown };
    struct StepRow {
        Holds pauses = Holds::No;
        void (TutorialManager::*frame)() = nullptr;
        void (TutorialManager::*tap)() = nullptr;
    };
    static const std::map<int, StepRow>& Steps();

    void Start() override;

  private:
    void LateUpdate() override { CheckStep(); }
    Routine StartUp();

    // Presentation.
    void PointAt(Node* control);
    void HandTap(Node* control);
    void HandDrag(Vec2 from, Vec2 to);
    void ShowHand(bool shown);
    void ShowHighlight();
    void HideHighlight();
    void ShowCaption(const std::string& term, bool shown);
    void ClickControl(Node* control);
    void DragWatch();
    bool FindPair(bool two);
    void ShowMessagePopup(const std::string& title, const std::string& body, const std::string& picture,
                          float scale, bool pictureOverImage);
    void GoTo(int step, bool store);

    // Reads of the scene.
    int Weight() const;
    bool MainViewVisible() const;
    bool NothingQueued() const;
    Node* FirePosition(int index) const;
    UITower* TowerAt(int fireIndex) const;
    Node* Control(const std::string& name) const;

    // The steps, by number.
    void Step0();
    void Step1();
    void Step2();
    void Step3();
    void Step4();
    void Step5();
    void Step6();
    void Step7();
    void Step8();
    void Step9();
    void Step10();
    void Step100();
    void Tap100();
    void Step110();
    void Step11();
    void Tap11();
    void Step12();
    void Tap12();
    void Step13();
    void Tap13();
    void Step14();
    void Tap14();
    void Step15();
    void Tap15();
    void Tap200();
    void Step16();
    void Tap16();
    void Step17();
    void Tap17();
    void Step18();
    void Tap18();
    void Step40();
    void Tap40();
    void Step41();
    void Tap41();
    void Step42();
    void Tap42();

    // The card lesson's pieces.
    void PointAtCardsButton();
    // The card properties popup on screen, if any.
    Popup* CardPropertiesPopup() const;
    Node* CardPropertiesPart(const std::string& part) const;
    // The copies and coins of a card's next upgrade are there.
    bool CanUpgrade(CardName card) const;
    void BackButton(bool on);

    AppContext& app_;
    Node& overlay_;
    mutable std::map<std::string, Node*> controls_;
};

}  // namespace bv
