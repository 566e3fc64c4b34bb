// One physics step of a busy fight in the real Area1 scene: 60 enemies walking the road, twelve
// towers of four races in the fire positions shooting at them through their own routines, their
// shots in the air, and acid puddles on the road (the puddles the towers leave, plus lasting ones
// laid out so that shots and traps together number 100). Each iteration is one frame of exactly
// one physics step; the first case times the physics step alone, the second the whole frame.
// Every 250 steps the enemies go back to where they stood, outside the timing, so the measured
// scene stays the same.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "CombatBenchLevel.h"
#include "combat/Projectile.h"
#include "combat/kinds/AcidTower.h"
#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyMove.h"
#include "enemies/EnemySpawner.h"
#include "enemies/TrapCollider.h"

namespace bv {
namespace {

struct Fight : bench::CombatBenchLevel {
    struct Saved {
        Vec2 local, start, target;
        int roadIndex;
    };
    std::vector<Enemy*> enemies;
    std::vector<Saved> saved;
    Node* layer = nullptr;

    Fight() : CombatBenchLevel(45, 4) {
        World& world = GetWorld();
        auto* spawner = &app->Scene()->spawner;
        Frame(kPhysicsStep);  // the game starts its level loop in its first frame
        // No level flow: the enemies are the benchmark's own; an ended level ignores the end zone
        // and pays no kills (the enemies cannot die anyway).
        world.Routines().StopAllOwnedBy(app->Game());
        world.Routines().StopAllOwnedBy(spawner);
        spawner->DestroyAllEnemies();
        Game().LevelEnded = true;
        Game().IsPlayPaused = false;
        Frame(kPhysicsStep);
        for (int i = 0; i < 60; ++i) {
            Enemy* e = spawner->CreateEnemy(i % 10 == 0 ? "Shield" : "Purple", 1e12, i + 1);
            e->SetIsDetectable(true);
            e->Move()->isPaused = true;
            enemies.push_back(e);
        }
        // Spread along the road as a wave is: one sets off every half second.
        for (int step = 0; step < 60 * 25; ++step) {
            if (step % 25 == 0) enemies[static_cast<std::size_t>(59 - step / 25)]->Move()->isPaused = false;
            Frame(kPhysicsStep);
        }
        for (Enemy* e : enemies) {
            e->Move()->isPaused = false;
            saved.push_back({e->GetNode().LocalPosition(), e->Move()->startPosition,
                             e->Move()->targetPosition, e->Move()->roadIndex});
        }
        layer = world.SceneRoot().Find("enemiesParent");
        // Lasting puddles along the road, handed to one of the acid towers, up to 100 with the shots
        // and the short-lived traps of the moment.
        auto* acid = towers[1]->GetNode().GetComponent<AcidTower>();
        const int inFlight = ShotsAndTraps();
        for (int k = 0; k < 100 - inFlight; ++k) {
            Vec2 at = enemies[static_cast<std::size_t>(k % 60)]->GetNode().WorldPosition();
            TrapCollider* trap = TrapCollider::Create(app->Context().layouts, world, *layer, at);
            trap->SetHit(acid->Shot().trap.hit);
            trap->destroyDelay = 1e6f;
            trap->SetTrapSize(AcidTower::kPuddleRadius);
            trap->Activate();
        }
    }

    int LiveEnemies() const {
        int n = 0;
        for (const Enemy* e : enemies) n += e->Exists();
        return n;
    }

    int ShotsAndTraps() const {
        int n = 0;
        for (const auto& child : layer->Children())
            if (!child->IsDestroyed() &&
                (child->GetComponent<Projectile>() || child->GetComponent<TrapCollider>()))
                ++n;
        return n;
    }

    void Reset() {
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            EnemyMove* m = enemies[i]->Move();
            enemies[i]->GetNode().SetLocalPosition(saved[i].local);
            m->startPosition = saved[i].start;
            m->targetPosition = saved[i].target;
            m->roadIndex = saved[i].roadIndex;
        }
    }
};

// Instruction counts, which a shared machine does not disturb: run under
//   valgrind --tool=callgrind --toggle-collect='*MeasuredStep*' bench_combat_step
// and divide the collected instructions by the calls of TriggerZones::Impl::FindPairs (one per
// physics step). The calls of MeasuredStep itself begin outside the collection and are not all
// counted. Instructions tell little of this step's time, which is mostly waiting on memory.
[[gnu::noinline]] void MeasuredStep(World& world) {
    world.PhysicsStep();
}

// Puts the scene back every 250 steps, outside the timing, and reports what the scene held. The
// frame right after the rewind is not timed either: sixty enemies jumping back at once is the
// benchmark's doing, not a step of the fight.
class Rewind {
  public:
    explicit Rewind(Fight& fight) : fight_(fight) {}
    void AfterStep(benchmark::State& state, bool timed) {
        if (++sinceReset_ < 250) return;
        if (timed) state.PauseTiming();
        fight_.Reset();
        fight_.Frame(kPhysicsStep);
        sinceReset_ = 0;
        shotsAndTraps_ += fight_.ShotsAndTraps();
        fewestEnemies_ = std::min(fewestEnemies_, fight_.LiveEnemies());
        ++resets_;
        if (timed) state.ResumeTiming();
    }
    // Fails a measurement whose scene was not the one the name gives: all 60 enemies on the road at
    // every rewind, and about 100 shots and traps (at least 90 on average).
    void Report(benchmark::State& state) const {
        const double shotsAndTraps =
            resets_ ? static_cast<double>(shotsAndTraps_) / resets_ : fight_.ShotsAndTraps();
        const int enemies = std::min(fewestEnemies_, fight_.LiveEnemies());
        if (enemies < 60 || shotsAndTraps < 90) {
            const std::string why = "not the scene measured: as few as " + std::to_string(enemies) +
                                    " enemies, " + std::to_string(shotsAndTraps) + " shots and traps";
            state.SkipWithError(why.c_str());
            return;
        }
        state.counters["zones"] = static_cast<double>(fight_.GetWorld().Zones().ZoneCount());
        state.counters["shotsAndTraps"] = shotsAndTraps;
    }

  private:
    Fight& fight_;
    int sinceReset_ = 0;
    long resets_ = 0, shotsAndTraps_ = 0;
    int fewestEnemies_ = 1 << 30;
};

// The physics step alone: every component's FixedUpdate (walking, shots flying and landing), the
// trigger zones and everything their reports set off (traps hitting, ranges seeing enemies). The
// rest of each frame (the towers' firing routines, tweens, removal of what was destroyed) runs
// outside the timing.
void BM_CombatPhysicsStep_60Enemies_12Towers_100ShotsAndTraps(benchmark::State& state) {
    Fight fight;
    Rewind rewind(fight);
    World& world = fight.GetWorld();
    std::vector<double> steps;
    for (auto _ : state) {
        fight.clock.AdvanceTicks(kPhysicsStep);
        world.BeginFrame(kPhysicsStep);
        auto begin = std::chrono::steady_clock::now();
        while (world.PhysicsStepDue()) MeasuredStep(world);
        auto end = std::chrono::steady_clock::now();
        world.FinishFrame(kPhysicsStep);
        const double seconds = std::chrono::duration<double>(end - begin).count();
        state.SetIterationTime(seconds);
        steps.push_back(seconds);
        rewind.AfterStep(state, false);
    }
    rewind.Report(state);
    // The reported time is the mean step; steps differ (some look around, some start poison), so
    // the spread is reported too, in microseconds.
    if (!steps.empty()) {
        std::sort(steps.begin(), steps.end());
        auto at = [&](double q) {
            return 1e6 * steps[static_cast<std::size_t>(q * static_cast<double>(steps.size() - 1))];
        };
        state.counters["p50_us"] = at(0.5);
        state.counters["p90_us"] = at(0.9);
        state.counters["p99_us"] = at(0.99);
    }
}

// The whole frame holding that one physics step.
void BM_CombatFrame_60Enemies_12Towers_100ShotsAndTraps(benchmark::State& state) {
    Fight fight;
    Rewind rewind(fight);
    for (auto _ : state) {
        fight.Frame(kPhysicsStep);
        rewind.AfterStep(state, true);
    }
    rewind.Report(state);
}

BENCHMARK(BM_CombatPhysicsStep_60Enemies_12Towers_100ShotsAndTraps)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CombatFrame_60Enemies_12Towers_100ShotsAndTraps)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bv
