#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "context/SceneBound.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Geometry.h"
#include "platform/Routine.h"

namespace bv {

class AdManager;
class Links;
class Node;
class Popup;
struct AppContext;

// What the booster popup (and later the level-fail offers) is about.
enum class BoosterType : int {
    AutoMerge = 0,
    Attack2x = 1,
    Energy2x = 2,
    ReduceBossHealth = 3,
    LevelFail = 4
};
const char* BoosterName(BoosterType type);

// The level screen's manager: the three timed boosters, the one-second tick that counts them and
// the shop's free chest down, the not-enough-gems prompt, and the main screen's menu, exit prompt
// and settings openers. Booster ends are stored as wall-clock seconds, so a booster keeps running
// down while the game is paused or closed; the tick only shows it.
class UIManager : public Component, public SceneBound {
  public:
    UIManager(AppContext& app, AdManager& ads, Links& links);
    ~UIManager() override;

    static constexpr int kUnitSeconds = 900;
    static constexpr int kFullAboveSeconds = 2700;  // three units: no more may be bought
    static constexpr int kBarScaleSeconds = 3600;   // every timer bar shows four units full
    // The most a booster can hold: bought with gems (eight units) on top of a full one.
    static constexpr int kMostSeconds = kFullAboveSeconds + 8 * kUnitSeconds;
    // A stored end further away than this is damaged, not bought.
    static constexpr int kDamagedAboveSeconds = kMostSeconds + kUnitSeconds;
    static constexpr int kBoosterCount = 3;

    // Raised once a second by the tick, after the boosters are counted, with the wall clock's
    // seconds. The shop's free chest and the special-offer icon count on it.
    Event<int> OneSecondTick;

    // --- boosters ---
    int autoMergeTimeRemaining() const { return Remaining(BoosterType::AutoMerge); }
    int attack2xTimeRemaining() const { return Remaining(BoosterType::Attack2x); }
    int energy2xTimeRemaining() const { return Remaining(BoosterType::Energy2x); }
    int Remaining(BoosterType type) const;
    bool IsRunning(BoosterType type) const;
    BoosterType CurrentBooster() const { return currentBooster_; }
    void SetCurrentBooster(BoosterType type) { currentBooster_ = type; }

    // Restores every booster and the free chest from the stored wall-clock values.
    void Init();
    // Shows or hides the booster buttons and the menu for the current level.
    void InitLevel();
    // One pass of the tick (the routine runs it once a second).
    void Tick();
    // The application came back from the background: everything is recomputed from the clock.
    void OnApplicationPause(bool paused);

    void OnAutoMergeClicked() { OnBoosterClicked(BoosterType::AutoMerge); }
    void On2xAttackClicked() { OnBoosterClicked(BoosterType::Attack2x); }
    void On2xEnergyClicked() { OnBoosterClicked(BoosterType::Energy2x); }
    // Adds multiplier units to a booster; with decreaseGem the price in gems is taken first (false,
    // nothing bought, when the gems do not cover it).
    bool ActivateBooster(BoosterType type, bool decreaseGem, Node* gemAmountText, int multiplier);
    bool ActiveAutoMerge(bool decreaseGem, Node* gemText, int multiplier) {
        return ActivateBooster(BoosterType::AutoMerge, decreaseGem, gemText, multiplier);
    }
    bool Active2xAttack(bool decreaseGem, Node* gemText, int multiplier) {
        return ActivateBooster(BoosterType::Attack2x, decreaseGem, gemText, multiplier);
    }
    bool Active2xEnergy(bool decreaseGem, Node* gemText, int multiplier) {
        return ActivateBooster(BoosterType::Energy2x, decreaseGem, gemText, multiplier);
    }
    void EnableAutoMerge(bool on);
    void Enable2xAttackSpeed(bool on);
    void Enable2xEnergy(bool on);
    bool Is2xAttackSpeedActive() const;
    bool Is2xEnergyActive() const;
    bool IsBoosterFull(BoosterType type) const;
    static std::string GetTimeString(double seconds);

    // --- the shop's free chest, counted by the same tick ---
    int freeChestTimeRemaining = 0;
    bool freeChestTimeIsRunning = false;
    void ComputeFreeChestTimeRemaining();

    // --- prompts ---
    void ShowBuyGemOfferPopup();
    void OnBuyGemClicked();
    void OnCancelBuyGem();
    void ShowExitPopup();
    void OnExitAppClicked();
    void OnCancelExitAppClicked();

    // --- the side menu and its popups ---
    bool isMenuHide = true;
    void ToggleMenuShow();
    void CloseMenu();
    // The side menu slides out of its button and fades in, and goes back the same way.
    static constexpr double kMenuShowSeconds = 0.22, kMenuHideSeconds = 0.16;
    static constexpr float kMenuSlide = 0.8f;  // world units it travels
    void ShowSettingsPopup();
    void ShowLeaderboardPopup();
    void ShowChangeNamePopup();
    void ChangeUsernameInSettingsPopup(const std::string& name);
    void MusicToggle(bool on);
    void SoundToggle(bool on);
    void ChangeName(const std::string& name);
    void OnRateUsYes();
    void OnRateUsNo();

    // Fits the popups this manager fills as the popup framework builds them.
    void OnPopupBuilt(Popup& popup);

    // The UI event the app quits on (the host ends its loop).
    static constexpr const char* kQuitEvent = "QuitApp";

    void Awake() override;
    void Start() override;

  private:
    struct Booster {
        int remaining = 0;
        bool running = false;
        // The most the booster may hold until the next purchase: what it had at the last pass of
        // the tick. A wall clock set back cannot make a booster grow past it.
        int ceiling = 0;
        bool ceilingKnown = false;
        Node *button = nullptr, *bubble = nullptr, *timerBox = nullptr, *timerText = nullptr,
             *timerProgress = nullptr;
    };
    Booster& Slot(BoosterType type) { return boosters_[static_cast<std::size_t>(type)]; }
    const Booster& Slot(BoosterType type) const { return boosters_[static_cast<std::size_t>(type)]; }
    int StoredEnd(BoosterType type) const;
    void StoreEnd(BoosterType type, int end);
    void SetEffect(BoosterType type, bool on);
    bool EffectOn(BoosterType type) const;
    void ShowBoosterRunning(BoosterType type, bool running);
    void TickBooster(BoosterType type);
    void OnBoosterClicked(BoosterType type);
    void FindButtons();
    void FillSettingsPopup(Popup& popup);
    void AnimateMenu(bool show);
    static void SetText(Node* node, const std::string& text);
    Routine TimerLoop();

    AppContext& app_;
    AdManager& ads_;
    Links& links_;
    std::array<Booster, kBoosterCount> boosters_{};
    BoosterType currentBooster_ = BoosterType::AutoMerge;
    Node *openMenu_ = nullptr, *closeMenu_ = nullptr, *menuPanel_ = nullptr;
    Vec2 menuRest_{};
    Subscription backKey_;
    RoutineHandle timer_;
    bool firstTick_ = true;
};

}  // namespace bv
