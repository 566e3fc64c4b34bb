#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "backend/headless/LevelRecord.h"
#include "platform/Geometry.h"
#include "platform/Time.h"

namespace bv {

class GameApp;
class GameCanvasUIManager;
class PositionManager;
class Node;
class Popup;
class UITower;

// What the bot needs of the program around the game: the running app, a frame of game time, and
// a fresh start on the same profile (after it set the level it starts at).
struct BotHost {
    std::function<GameApp&()> app;
    std::function<void(Ticks)> frame;
    std::function<bool(std::string*)> restart;
    // Moves only the wall clock, as time spent away from the game (empty: the bot never waits).
    std::function<void(double)> moveWallClock;
};

// Plays levels with a plain policy, through the player's own actions only: it taps the creation
// button when the energy allows, drags equal towers together, keeps its strongest towers in the
// open fire positions and taps the fight-boss button when the game says the board is strong
// enough (or after the level before the boss has been passed twice since the loss). It opens no
// position and changes no value by itself.
class Bot {
  public:
    struct Outcome {
        std::vector<LevelRecord> levels;
        int firstLevel = 0, lastLevel = 0;
        int highestPassed = 0;
        bool finished = false;  // passed the last level asked for
        std::string stopReason;
        double gameSeconds = 0;
        // Processor time of the play itself (the start-up before it not counted).
        double cpuSeconds = 0;
        // Ads watched to the end for each booster (AutoMerge, Attack2x, Energy2x), free chests
        // taken, and the breaks taken after a lost boss with the wall clock seconds they lasted.
        int boosterAds[3] = {0, 0, 0};
        int freeChests = 0;
        int breaks = 0;
        double breakSeconds = 0;
    };

    // Levels 1 and 2 need the tutorial's fire position, which the game does not have yet.
    static constexpr int kFirstPlayableLevel = 1;
    // Levels played in a row without a new highest level after which the bot calls it a stall; the
    // setting "BOT_STALL_LEVELS" (--set BOT_STALL_LEVELS=N) changes it.
    int stallAttempts = 30;
    // Seconds between two looks at the board; one action per look, as a player's hands go.
    double thinkSeconds = 0.1;
    // Called as each level ends.
    std::function<void(const LevelRecord&)> onLevel;

    Bot(BotHost host, std::ostream& progress) : host_(std::move(host)), progress_(progress) {}

    Outcome Play(int firstLevel, int lastLevel);

  private:
    struct Attempt {
        int level = 0;
        bool boss = false;
        std::string enemyType;
        double startTime = 0;
        int maxId = 0;
        double unitHealth = 0;
        double bossHealth = 0;
        int source = 0, sink = 0;
        bool boosterOn[3] = {false, false, false};
    };

    bool StartAt(int level, std::string* error);
    // From the loader through the map into the current area's scene, as a player taps through.
    bool EnterArea(std::string* error);
    // On the map with nothing loading: taps its start button. True when it did.
    bool TryStartFromMap();
    void Observe(Outcome& out);
    void Finish(Outcome& out, bool passed);
    // One action at most; returns the seconds until the next look.
    double Act();
    bool TryMerge(GameCanvasUIManager& canvas, const PositionManager& positions);
    bool TryFillFirePositions(GameCanvasUIManager& canvas, const PositionManager& positions);
    bool TryCreate(GameCanvasUIManager& canvas, const PositionManager& positions);
    // With the merge grid full and nothing to merge, the weakest waiting tower goes to the bin.
    bool TryTrash(GameCanvasUIManager& canvas, const PositionManager& positions);
    bool TryFightBoss();
    // Taps the tutorial's highlight, or answers the popup in front, as a player does.
    bool TryAnswerScreen();
    // Opens a chest on its view and claims it once every card has been seen.
    bool TryChest();
    // Takes the shop's free chest when its time has come, and leaves the shop.
    bool TryShop();
    // Spends coins on the cards that can be upgraded: the cards button, a card, its upgrade, back.
    bool TryUpgradeCards();
    // The popup or view in front that is the card screens': answered here rather than by its first
    // button (on a properties popup that button upgrades; on the replace-race popup it replaces).
    bool TryCardScreen(const std::string& front);
    // The offers and the idle reward: one ad in the idle popup, then it is closed; the help after a
    // loss and the offers for money are closed.
    bool TryOfferPopup(const std::string& front);
    void Tap(Node& node);
    void Drag(Vec2 from, Vec2 to);
    static double Strength(const UITower& tower);
    double Now();

    BotHost host_;
    std::ostream& progress_;
    std::optional<Attempt> attempt_;
    int attempts_ = 0;
    int sinceProgress_ = 0;
    int passesSinceBossLoss_ = 0;
    bool bossWasPending_ = false;
    double nextThink_ = 0;
    int chestsOpened_ = 0;
    // The offer popup an ad was watched in while it stayed in front.
    std::string offerAdFor_;
    double lastEnd_ = 0;

    // --- boosters through rewarded ads, and waiting for the free chest (BotBoosters.cpp) ---
    // Taps a booster's button when its rule says it helps now and it is not running.
    bool TryBooster();
    // Answers the booster popup: one ad for the booster wanted, then closes it.
    bool AnswerBoosterPopup(Popup& popup);
    // While an ad plays the bot waits; a finished one is closed.
    bool WatchingAd(const std::string& front);
    // After a lost boss, the game is put away until the shop's free chest is ready.
    bool TryTakeABreak();
    void NoteBoosters();
    int wantedBooster_ = -1;
    bool adTapped_ = false;
    int remainingBeforeAd_ = 0;
    double boosterTappedAt_ = 0;
    double adRefusedUntil_[3] = {0, 0, 0};
    bool breakDue_ = false;
    Outcome* outcome_ = nullptr;
};

}  // namespace bv
