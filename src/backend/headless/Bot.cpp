#include "backend/headless/Bot.h"

#include <algorithm>
#include <ctime>
#include <ostream>

#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"
#include "board/TowerGeneral.h"
#include "board/TowerManager.h"
#include "board/UITower.h"
#include "context/SceneContext.h"
#include "enemies/Enemy.h"
#include "enemies/EnemySpawner.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "session/GameApp.h"
#include "session/GameManager.h"
#include "tutorial/TutorialManager.h"

namespace bv {

namespace {

// A tower on the board as the bot sees it.
struct Placed {
    UITower* tower;
    Node* position;
    bool fire;
    int index;
};

// After a level ends the game takes a second to wrap it up and another to start the next; the
// fight-boss decision waits for the game's own hint, which is computed then.
constexpr double kSettleSeconds = 2.5;
// A level the bot cannot end at all (a wave that never comes) is given up after this long.
constexpr double kLongestLevelSeconds = 600;
constexpr double kSettleAfterDrag = 0.45;

bool Usable(const UITower* t) {
    return t && !t->IsMerging && !t->GetNode().IsDestroyed() && t->GetNode().raycastTarget;
}

bool OpenFirePosition(const PositionManager& positions, const Node* position, int index) {
    auto it = positions.firePositionDic.find(index);
    if (it == positions.firePositionDic.end() || it->second.IsLocked || !it->second.Visible) return false;
    return !position->dropTarget || position->dropTarget->enabled;
}

std::vector<Placed> BoardTowers(const GameCanvasUIManager& canvas, const PositionManager& positions) {
    std::vector<Placed> out;
    for (std::size_t i = 0; i < canvas.mergeArea.size(); ++i)
        if (UITower* t = GameCanvasUIManager::TowerIn(canvas.mergeArea[i]); Usable(t))
            out.push_back({t, canvas.mergeArea[i], false, static_cast<int>(i)});
    for (std::size_t i = 0; i < canvas.fireArea.size(); ++i)
        if (UITower* t = GameCanvasUIManager::TowerIn(canvas.fireArea[i]);
            Usable(t) && OpenFirePosition(positions, canvas.fireArea[i], static_cast<int>(i)))
            out.push_back({t, canvas.fireArea[i], true, static_cast<int>(i)});
    return out;
}

}  // namespace

double Bot::Now() {
    return host_.app().GetWorld().TimeSeconds();
}

double Bot::Strength(const UITower& tower) {
    const TowerGeneral* kind = tower.itower;
    if (!kind) return tower.mergeLevel;
    float interval = kind->FireInterval();
    return interval > 0 ? (kind->ImpactDamage() + kind->TotalDamageOverTime()) / interval : 0;
}

bool Bot::StartAt(int level, std::string* error) {
    GameApp& app = host_.app();
    GameManager* game = app.Game();
    if (game && game->CurrentLevelNumber() == level) return true;
    // As a profile that has reached the level: it is the current one and the one before is passed.
    PlayerPrefsManager& prefs = app.Prefs();
    prefs.SetCurrentLevel(level);
    if (prefs.LastPassedLevel() < level - 1) prefs.SetLastPassedLevel(level - 1);
    // Such a profile has been through the board lesson of the first levels.
    if (level > 1 && prefs.TutorialStep() < TutorialManager::kOver)
        prefs.SetTutorialStep(TutorialManager::kOver);
    if (!host_.restart(error)) return false;
    game = host_.app().Game();
    if (!game || game->CurrentLevelNumber() != level) {
        if (error) *error = "the game did not start at level " + std::to_string(level);
        return false;
    }
    return true;
}

Bot::Outcome Bot::Play(int firstLevel, int lastLevel) {
    Outcome out;
    firstLevel = std::max(firstLevel, kFirstPlayableLevel);
    lastLevel = std::max(lastLevel, firstLevel);
    stallAttempts = host_.app().Services().settings.GetWhole("BOT_STALL_LEVELS", stallAttempts, 1);
    out.firstLevel = firstLevel;
    out.lastLevel = lastLevel;
    out.highestPassed = firstLevel - 1;
    std::string error;
    if (!StartAt(firstLevel, &error)) {
        out.stopReason = "cannot start at level " + std::to_string(firstLevel) + ": " + error;
        return out;
    }
    progress_ << "bot: playing levels " << firstLevel << "-" << lastLevel << "\n" << std::flush;

    const std::clock_t cpuStart = std::clock();
    const double start = Now();
    lastEnd_ = start;
    std::size_t seen = 0;
    nextThink_ = start;
    for (;;) {
        host_.frame(kSimFrame);
        Observe(out);
        if (out.levels.size() != seen) {
            seen = out.levels.size();
            lastEnd_ = Now();
        }
        if (out.finished || !out.stopReason.empty()) break;
        if (Now() - lastEnd_ > kLongestLevelSeconds) {
            out.stopReason =
                "no level ended for " + std::to_string(static_cast<int>(kLongestLevelSeconds)) +
                " game seconds at level " +
                std::to_string(host_.app().Game() ? host_.app().Game()->CurrentLevelNumber() : 0);
            break;
        }
        if (Now() >= nextThink_ - 1e-9) nextThink_ = Now() + Act();
    }
    out.gameSeconds = Now() - start;
    out.cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return out;
}

void Bot::Observe(Outcome& out) {
    GameApp& app = host_.app();
    GameManager* game = app.Game();
    if (!game) return;
    EnemySpawner* spawner = &app.Scene()->spawner;

    if (!attempt_) {
        if (game->LevelEnded || spawner->spawnedEnemies.empty()) return;
        Attempt a;
        a.level = game->CurrentLevelNumber();
        a.boss = game->CurrentLevelType() == LevelType::Boss;
        a.enemyType = a.boss ? "Boss" : EnemyTypeName(spawner->GetCurrentLevelEnemyType(a.level));
        a.startTime = Now();
        attempt_ = a;
    }
    Attempt& a = *attempt_;
    if (game->LevelEnded) {
        Finish(out, true);
        return;
    }
    if (spawner->spawnedEnemies.empty()) {
        // The end zone failed the level, started it again and cleared the road within one frame.
        Finish(out, false);
        return;
    }
    for (const Enemy* e : spawner->spawnedEnemies) {
        if (e->IsBoss()) {
            a.bossHealth = e->CurrentHealth();
        } else if (e->ID() > a.maxId) {
            a.maxId = e->ID();
            a.unitHealth = e->CurrentHealth();
        }
    }
    a.source = game->GamePlaySourceEnergy;
    a.sink = game->GamePlaySinkEnergy;
}

void Bot::Finish(Outcome& out, bool passed) {
    Attempt a = *attempt_;
    attempt_.reset();
    GameApp& app = host_.app();
    GameManager* game = app.Game();
    LevelRecord r;
    r.attempt = ++attempts_;
    r.level = a.level;
    r.boss = a.boss;
    r.enemyType = a.enemyType;
    r.passed = passed;
    r.gameSeconds = Now() - a.startTime;
    if (passed && game) {
        // The pass leaves the level's sums standing; a loss starts the level again at once, so
        // they are the last ones seen.
        a.source = game->GamePlaySourceEnergy;
        a.sink = game->GamePlaySinkEnergy;
    }
    r.energyEarned = a.source;
    r.energySpent = a.sink;
    // A loss leaves the board as it was, so its damage rate now is the one the level ended with.
    SceneContext* scene = app.Scene();
    if (scene) r.towerPower = scene->towers.GetPowerOfTowersInFirePosition();
    r.waveHealth = a.boss ? a.bossHealth : a.unitHealth * a.maxId;
    if (a.boss) r.bossRemaining = passed ? 0 : app.Prefs().LastBossFailRemainigHealthRatio();
    if (scene)
        for (const auto* side : {&scene->canvas.mergeArea, &scene->canvas.fireArea})
            for (Node* p : *side)
                if (UITower* t = GameCanvasUIManager::TowerIn(p)) {
                    ++r.towers;
                    r.bestMergeLevel = std::max(r.bestMergeLevel, t->mergeLevel);
                }
    out.levels.push_back(r);
    if (onLevel) onLevel(r);

    if (a.boss && !passed) passesSinceBossLoss_ = 0;
    if (passed && game && game->BossLevelFailed()) ++passesSinceBossLoss_;
    if (passed && r.level > out.highestPassed) {
        out.highestPassed = r.level;
        sinceProgress_ = 0;
    } else {
        ++sinceProgress_;
    }
    progress_ << "bot: level " << r.level << (r.boss ? " (boss)" : "") << (passed ? " passed" : " lost")
              << " in " << static_cast<int>(r.gameSeconds + 0.5) << " s, power "
              << static_cast<long long>(r.towerPower + 0.5) << ", " << r.towers
              << " towers, best merge level " << r.bestMergeLevel << "\n"
              << std::flush;
    if (passed && r.level >= out.lastLevel) {
        out.finished = true;
        out.stopReason = "passed level " + std::to_string(r.level);
    } else if (sinceProgress_ >= stallAttempts) {
        out.stopReason = "stalled: " + std::to_string(sinceProgress_) +
                         " levels in a row without passing level " + std::to_string(out.highestPassed + 1);
    }
}

double Bot::Act() {
    GameApp& app = host_.app();
    GameManager* game = app.Game();
    if (!game) return thinkSeconds;
    SceneContext& scene = *app.Scene();
    if (TryAnswerScreen()) return kSettleAfterDrag;
    // The tutorial holds the waves while it teaches the board; the board still takes the player's
    // hand then.
    const bool lesson = !scene.tutorial.IsOver();
    if (game->IsPlayPaused && !lesson) return thinkSeconds;
    if (TryFightBoss()) return thinkSeconds;
    // A merge or a swap animates for 0.4 s; the bot lets it settle before it looks again.
    if (TryFillFirePositions(scene.canvas, scene.positions) || TryMerge(scene.canvas, scene.positions))
        return kSettleAfterDrag;
    TryCreate(scene.canvas, scene.positions);
    return thinkSeconds;
}

bool Bot::TryFightBoss() {
    GameApp& app = host_.app();
    GameManager* game = app.Game();
    if (!game->BossLevelFailed() || attempt_ || passesSinceBossLoss_ < 1) return false;
    if (Now() - lastEnd_ < kSettleSeconds) return false;
    // The game's own hint says when the fire positions should beat the boss; without it the bot
    // tries again after a second pass of the level before.
    if (!game->ShowFightBossTutorial && passesSinceBossLoss_ < 2) return false;
    Node* button = app.GetWorld().SceneRoot().Find("fightBossButton");
    if (!button || !button->ActiveInHierarchy()) return false;
    progress_ << "bot: fight boss (level " << app.Prefs().FailedBossLevelNumber() << ")\n";
    Tap(*button);
    passesSinceBossLoss_ = 0;
    return true;
}

bool Bot::TryAnswerScreen() {
    GameApp& app = host_.app();
    PopupManager& popups = app.Popups();
    const auto visible = popups.VisiblePopups();
    if (!visible.empty()) {
        Popup* front = popups.Get(visible.back());
        Node* ok = front ? front->Button(0) : nullptr;
        if (!ok || !ok->ActiveInHierarchy()) return false;
        progress_ << "bot: closes " << visible.back() << "\n";
        Tap(*ok);
        return true;
    }
    TutorialManager* tutorial = app.Scene() ? &app.Scene()->tutorial : nullptr;
    if (!tutorial || !tutorial->HighlightShown()) return false;
    progress_ << "bot: taps the tutorial's highlight (step " << tutorial->tutorialStep << ")\n";
    Tap(*tutorial->highlightButton);
    return true;
}

bool Bot::TryMerge(GameCanvasUIManager& canvas, const PositionManager& positions) {
    auto board = BoardTowers(canvas, positions);
    // Two firing towers merge only when a waiting tower can take the place the merge frees.
    bool waiting = std::any_of(board.begin(), board.end(), [](const Placed& p) { return !p.fire; });
    const Placed* bestFrom = nullptr;
    const Placed* bestTo = nullptr;
    for (std::size_t i = 0; i < board.size(); ++i)
        for (std::size_t j = i + 1; j < board.size(); ++j) {
            const Placed& x = board[i];
            const Placed& y = board[j];
            if (x.tower->towerID != y.tower->towerID || x.tower->mergeLevel != y.tower->mergeLevel) continue;
            if (x.fire && y.fire && !waiting) continue;
            if (bestFrom && bestFrom->tower->mergeLevel <= x.tower->mergeLevel) continue;
            // The merged tower stays where the one dropped on stands: in a fire position if either
            // is there, otherwise in the lower merge position.
            if (x.fire != y.fire) {
                bestFrom = x.fire ? &y : &x;
                bestTo = x.fire ? &x : &y;
            } else {
                bestFrom = x.index > y.index ? &x : &y;
                bestTo = x.index > y.index ? &y : &x;
            }
        }
    if (!bestFrom) return false;
    Drag(bestFrom->tower->GetNode().WorldPosition(), bestTo->position->WorldPosition());
    return true;
}

bool Bot::TryFillFirePositions(GameCanvasUIManager& canvas, const PositionManager& positions) {
    UITower* strongest = nullptr;
    for (Node* p : canvas.mergeArea)
        if (UITower* t = GameCanvasUIManager::TowerIn(p);
            Usable(t) && (!strongest || Strength(*t) > Strength(*strongest)))
            strongest = t;
    if (!strongest) return false;
    Node* weakestSpot = nullptr;
    double weakest = 0;
    for (std::size_t i = 0; i < canvas.fireArea.size(); ++i) {
        Node* p = canvas.fireArea[i];
        if (!OpenFirePosition(positions, p, static_cast<int>(i))) continue;
        UITower* t = GameCanvasUIManager::TowerIn(p);
        if (!t) {
            Drag(strongest->GetNode().WorldPosition(), p->WorldPosition());
            return true;
        }
        if (!Usable(t)) continue;
        if (!weakestSpot || Strength(*t) < weakest) {
            weakestSpot = p;
            weakest = Strength(*t);
        }
    }
    // Every open fire position is taken: a stronger tower takes the weakest one's place (they swap).
    if (!weakestSpot || Strength(*strongest) <= weakest * 1.0001) return false;
    Drag(strongest->GetNode().WorldPosition(), weakestSpot->WorldPosition());
    return true;
}

bool Bot::TryCreate(GameCanvasUIManager& canvas, const PositionManager& positions) {
    GameApp& app = host_.app();
    GameManager* game = app.Game();
    Node* button = canvas.towerSpawnerButton;
    if (!button || !button->ActiveInHierarchy()) return false;
    if (game->EnergyAmount() < game->TowerSpawnerCost()) return false;
    bool room = false;
    for (std::size_t i = 0; i < canvas.mergeArea.size() && !room; ++i)
        room = !GameCanvasUIManager::TowerIn(canvas.mergeArea[i]) &&
               positions.IsMergePositionAvailable(static_cast<int>(i));
    if (!room) return false;
    Tap(*button);
    return true;
}

void Bot::Tap(Node& node) {
    auto& pointer = host_.app().GetWorld().Pointer();
    Vec2 at = node.WorldPosition();
    pointer.Press(at);
    pointer.Release(at);
}

void Bot::Drag(Vec2 from, Vec2 to) {
    auto& pointer = host_.app().GetWorld().Pointer();
    pointer.Press(from);
    // A few steps, past the drag threshold, as a finger moves.
    const int steps = 6;
    for (int i = 1; i <= steps; ++i) pointer.Move(from + (to - from) * (static_cast<float>(i) / steps));
    pointer.Release(to);
}

}  // namespace bv
