/*
 * Counts what the running scene holds and sums up the counts of a measurement. SceneCounter::Count
 * walks the node tree for shots, traps and texts, then takes enemies from the spawner and towers
 * from the open board positions. Busyness::Add folds each count into minimums, sums and flags that
 * stay set; Shortfall and Figures read only those. A counter remembers when it last counted, so
 * the same one has to be used from count to count.
 */
#include "app/SceneCensus.h"

#include <algorithm>
#include <vector>

#include "board/GameCanvasUIManager.h"
#include "board/UITower.h"
#include "combat/Projectile.h"
#include "context/SceneContext.h"
#include "context/SessionState.h"
#include "economy_ui/PopupText.h"
#include "enemies/Enemy.h"
#include "enemies/EnemySpawner.h"
#include "enemies/TrapCollider.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

namespace {

struct Walk {
    bool countNew;  // count the shots launched after `since`
    double since;
    SceneCount& count;

    void Visit(const Node& node) {
        // A destroyed node is left out with everything below it.
        if (node.IsDestroyed()) return;
        ++count.nodes;
        if (const auto* shot = node.GetComponent<Projectile>()) {
            ++count.projectiles;
            // Strictly later, so no shot is taken twice: after a count at 2.0, a shot launched at
            // 2.0 is old and one at 2.02 is new.
            if (countNew && shot->startTime > since) ++count.shots;
        }
        if (const auto* trap = node.GetComponent<TrapCollider>(); trap && trap->IsActive()) ++count.traps;
        if (node.GetComponent<PopupText>()) ++count.floatingTexts;
        for (const auto& child : node.Children()) Visit(*child);
    }
};

// The towers in the open positions of a side.
std::vector<UITower*> TowersOn(const BoardSide& side) {
    std::vector<UITower*> towers;
    for (int i = 0; i < side.Count(); ++i) {
        auto state = side.states.find(i);
        // A position with no state entry is treated like a locked or hidden one.
        if (state == side.states.end() || state->second.IsLocked || !state->second.Visible) continue;
        if (UITower* t = GameCanvasUIManager::TowerIn(side.positions[static_cast<std::size_t>(i)]))
            towers.push_back(t);
    }
    return towers;
}

// Empties the whole trigger list, not just the attacks, so the next count starts from nothing: two
// "Attack" and one other trigger give 2 and leave none.
int TakeAttacks(Node& tower) {
    if (!tower.animator) return 0;
    auto& triggers = tower.animator->triggers;
    const auto n = std::count(triggers.begin(), triggers.end(), "Attack");
    triggers.clear();
    return static_cast<int>(n);
}

}  // namespace

SceneCount SceneCounter::Count(SceneContext& scene) {
    SceneCount count;
    World& world = scene.spawner.GetWorld();
    Walk{shots_ == ShotCount::NewProjectiles, last_, count}.Visit(world.SceneRoot());
    // Moved on only after the walk, which still compares against the time of the count before.
    last_ = world.TimeSeconds();
    for (const Enemy* e : scene.spawner.spawnedEnemies) count.liveEnemies += e->Exists();
    for (UITower* t : TowersOn(scene.canvas.fire)) {
        count.firingTowers += t->doFire && !t->IsMerging;
        // Triggers are taken from each tower in an open fire position, also from one not counted
        // as firing, so old ones do not pile up for a later count.
        if (shots_ == ShotCount::AttackTriggers) count.shots += TakeAttacks(t->GetNode());
    }
    count.mergeTowers = static_cast<int>(TowersOn(scene.canvas.merge).size());
    count.level = scene.session.CurrentLevelNumber();
    count.levelEnded = scene.session.LevelEnded;
    return count;
}

void Busyness::Add(const SceneCount& c) {
    // The first count sets the minimums; started from 0 they could never rise above it.
    if (counts_ == 0) {
        firstLevel_ = c.level;
        minEnemies_ = c.liveEnemies;
        minFiring_ = c.firingTowers;
        minMerge_ = c.mergeTowers;
        minInFlight_ = c.projectiles + c.traps;
    }
    ++counts_;
    // Compared with the first level, and never cleared: 7, 8, 7 still counts as a change.
    levelChanged_ |= c.level != firstLevel_;
    levelEnded_ |= c.levelEnded;
    minEnemies_ = std::min(minEnemies_, c.liveEnemies);
    minFiring_ = std::min(minFiring_, c.firingTowers);
    minMerge_ = std::min(minMerge_, c.mergeTowers);
    minInFlight_ = std::min(minInFlight_, c.projectiles + c.traps);
    sawTrap_ |= c.traps > 0;
    enemies_ += c.liveEnemies;
    projectiles_ += c.projectiles;
    traps_ += c.traps;
    texts_ += c.floatingTexts;
    nodes_ += c.nodes;
    shots_ += c.shots;
}

std::string Busyness::Shortfall() const {
    if (counts_ == 0) return "the scene was never counted";
    std::string out;
    // Adds a claim that was missed, with the prefix before the first and "; " before the others:
    // "not a full board: as few as 48 enemies on the road; no shot fired". A count equal to its
    // limit passes.
    auto fell = [&](bool shortOf, const std::string& what) {
        if (!shortOf) return;
        out += out.empty() ? "not a full board: " : "; ";
        out += what;
    };
    fell(minEnemies_ < kMinEnemies, "as few as " + std::to_string(minEnemies_) + " enemies on the road");
    fell(minFiring_ < kMinFiringTowers, "as few as " + std::to_string(minFiring_) + " towers firing");
    fell(minMerge_ < kMinMergeTowers,
         "as few as " + std::to_string(minMerge_) + " towers in the merge positions");
    fell(minInFlight_ < 1, "at times neither a shot nor a trap in flight");
    fell(shots_ == 0, "no shot fired");
    fell(!sawTrap_, "no trap on the road");
    fell(levelChanged_, "the level changed during the measurement");
    fell(levelEnded_, "the level ended during the measurement");
    return out;
}

std::vector<std::pair<std::string, double>> Busyness::Figures(double gameSeconds) const {
    // Without counts the divisor is 1, so the averages come out as 0. Shots are divided by game
    // time instead: 90 shots in 60 seconds give 1.5.
    const double n = counts_ > 0 ? counts_ : 1;
    return {{"enemies", enemies_ / n},
            {"min_enemies", minEnemies_},
            {"min_firing_towers", minFiring_},
            {"min_merge_towers", minMerge_},
            {"shots_in_flight", projectiles_ / n},
            {"traps", traps_ / n},
            {"floating_texts", texts_ / n},
            {"nodes", nodes_ / n},
            {"shots_per_game_s", gameSeconds > 0 ? shots_ / gameSeconds : 0}};
}

}  // namespace bv
