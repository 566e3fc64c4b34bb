// One physics step of a busy level in the real Area1 scene: 60 enemies walking the road with their
// hit areas, the detection and end zones, and (in the second case) 12 tower-range zones listening
// for enemies and 100 live traps. Each iteration is one frame of exactly one physics step, so the
// frame's light per-frame phases are included. Every 250 steps the enemies go back to where they
// started, outside the timing, so the measured scene stays the same.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/native/FileAssets.h"
#include "combat/ITrap.h"
#include "combat/TrapCollider.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyMove.h"
#include "enemies/EnemySpawner.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MemoryStores.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "session/GameApp.h"
#include "session/GameManager.h"

namespace bv {
namespace {

class CountingTrap final : public ITrap {
  public:
    void TrapHit(Enemy*) override { ++hits; }
    long hits = 0;
};

// What a tower's range zone does: keeps the enemies it sees in range.
class RangeZone final : public TriggerListener {
  public:
    void OnTriggerStay(const TriggerContact&) override { ++seen; }
    long seen = 0;
};

struct Level {
    Log log;
    ManualClock clock;
    Random random{1};
    MemoryStorage storage;
    Settings settings;
    FileAssets assets{BRIMVALE_DEFAULT_ASSETS};
    RecordingAnalytics analytics;
    NullAudio audio;
    std::unique_ptr<GameApp> app;
    std::vector<Enemy*> enemies;
    std::vector<Vec2> startPositions;
    std::vector<EnemyMove> startMoves;
    std::vector<std::unique_ptr<RangeZone>> ranges;
    CountingTrap trap;

    explicit Level(bool withTowersAndTraps) {
        storage.prefs.SetInt("VCode", 39);
        app = std::make_unique<GameApp>(
            GameServices{log, clock, random, storage, settings, assets, analytics, audio});
        std::string error;
        if (!app->Boot(&error)) throw std::runtime_error(error);
        World& world = app->GetWorld();
        Frame();
        // No level flow: the enemies are the benchmark's own; an ended level ignores the end zone.
        auto* spawner = world.Get<EnemySpawner>();
        world.Routines().StopAllOwnedBy(app->Game());
        world.Routines().StopAllOwnedBy(spawner);
        app->Game()->LevelEnded = true;
        app->Game()->IsPlayPaused = false;
        for (int i = 0; i < 60; ++i) {
            Enemy* e = spawner->CreateEnemy(i % 10 == 0 ? "Shield" : "Purple", 1e12, i + 1);
            enemies.push_back(e);
        }
        // Spread them along the road as a wave is: one sets off every half second.
        for (Enemy* e : enemies) e->Move()->isPaused = true;
        for (int step = 0; step < 60 * 25; ++step) {
            if (step % 25 == 0) enemies[static_cast<std::size_t>(59 - step / 25)]->Move()->isPaused = false;
            Frame();
        }
        for (Enemy* e : enemies) {
            e->Move()->isPaused = false;
            startPositions.push_back(e->GetNode().localPosition);
        }
        saved.reserve(enemies.size());
        for (Enemy* e : enemies)
            saved.push_back(Saved{e->Move()->startPosition, e->Move()->targetPosition, e->Move()->roadIndex});

        if (withTowersAndTraps) {
            Node& layer = *world.SceneRoot().Find("enemiesParent");
            const auto& road = spawner->Road;
            for (int t = 0; t < 12; ++t) {
                // Beside the road, as fire positions are.
                Vec2 a = road[static_cast<std::size_t>(t % (road.size() - 1))];
                Vec2 b = road[static_cast<std::size_t>(t % (road.size() - 1)) + 1];
                Node& n = layer.CreateChild("range" + std::to_string(t));
                n.SetWorldPosition(Vec2{(a.x + b.x) / 2 + 0.8f, (a.y + b.y) / 2 + 0.8f});
                ranges.push_back(std::make_unique<RangeZone>());
                ZoneDesc d;
                d.node = &n;
                d.shape.radius = 2.0f;
                d.mask = Enemy::kZoneLayer;
                d.listener = ranges.back().get();
                world.Zones().Add(d);
            }
            for (int k = 0; k < 100; ++k) {
                Vec2 at = enemies[static_cast<std::size_t>(k % 60)]->GetNode().WorldPosition();
                TrapCollider* trapCollider = TrapCollider::Create(world, layer, at);
                trapCollider->SetTrap(&trap);
                trapCollider->destroyDelay = 1e6f;
                trapCollider->SetTrapSize(0.3f);
                trapCollider->Activate();
            }
        }
    }

    void Frame() {
        clock.AdvanceTicks(kPhysicsStep);
        app->Frame(kPhysicsStep);
    }

    void Reset() {
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            EnemyMove* m = enemies[i]->Move();
            enemies[i]->GetNode().localPosition = startPositions[i];
            m->startPosition = saved[i].start;
            m->targetPosition = saved[i].target;
            m->roadIndex = saved[i].roadIndex;
        }
    }

    struct Saved {
        Vec2 start, target;
        int roadIndex;
    };
    std::vector<Saved> saved;
};

void RunSteps(benchmark::State& state, bool withTowersAndTraps) {
    Level level(withTowersAndTraps);
    int sinceReset = 0;
    for (auto _ : state) {
        level.Frame();
        if (++sinceReset == 250) {
            state.PauseTiming();
            level.Reset();
            sinceReset = 0;
            state.ResumeTiming();
        }
    }
    state.counters["zones"] = static_cast<double>(level.app->GetWorld().Zones().ZoneCount());
}

void BM_PhysicsStep_60Enemies(benchmark::State& state) {
    RunSteps(state, false);
}
void BM_PhysicsStep_60Enemies_12Ranges_100Traps(benchmark::State& state) {
    RunSteps(state, true);
}

BENCHMARK(BM_PhysicsStep_60Enemies)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep_60Enemies_12Ranges_100Traps)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bv
