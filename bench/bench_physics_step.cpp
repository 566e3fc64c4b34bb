// One physics step of a busy level in the real Area1 scene: 60 enemies walking the road with their
// hit areas, the detection and end zones, and (in the later cases) 12 tower-range zones listening
// for enemies, and 100 live traps, or 50 traps and 50 shots flying at enemies as projectiles do.
// Each iteration is one frame of exactly one physics step, so the frame's light per-frame phases
// are included. Every 250 steps the enemies go back to where they started, outside the timing, so
// the measured scene stays the same.
//
// Instruction counts, which a shared machine does not disturb: run under
//   valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*' bench_physics_step --benchmark_filter=...
// and divide the collected instructions by the calls of MeasuredFrame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchServices.h"
#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyMove.h"
#include "enemies/EnemySpawner.h"
#include "enemies/ITrap.h"
#include "enemies/TrapCollider.h"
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
    void OnTriggerExit(const TriggerContact&) override { ++left; }
    long seen = 0, left = 0;
};

// A shot as the projectiles fly: a small circle moving every step towards its enemy, done when it
// touches it. Instead of going it starts again from its tower at the next enemy, so the number of
// shots in the air stays the same.
class Shot final : public Component, public TriggerListener {
  public:
    static constexpr std::uint32_t kZoneLayer = 1u << 5;
    static constexpr float kSpeed = 7;

    Vec2 tower;
    const std::vector<Enemy*>* targets = nullptr;
    std::size_t next = 0;
    long hits = 0;

    void Awake() override {
        ZoneDesc desc;
        desc.node = &GetNode();
        desc.shape.radius = 0.12f;
        desc.layer = kZoneLayer;
        desc.mask = Enemy::kZoneLayer;
        desc.listener = this;
        GetWorld().Zones().Add(desc);
    }
    void FixedUpdate() override {
        Node& node = GetNode();
        Vec2 at = node.WorldPosition();
        Vec2 to = Target().GetNode().WorldPosition() - at;
        float length = to.Length();
        float stride = kSpeed * kPhysicsStepSeconds;
        node.SetWorldPosition(length > stride ? at + to * (stride / length) : at + to);
    }
    void OnTriggerEnter(const TriggerContact& contact) override {
        if (contact.otherNode != &Target().GetNode()) return;
        ++hits;
        next = (next + 7) % targets->size();
        GetNode().SetWorldPosition(tower);
    }

  private:
    Enemy& Target() const { return *(*targets)[next]; }
};

enum class Load { Enemies, RangesAndTraps, RangesTrapsAndShots };

struct Level : bench::BenchServices {
    std::unique_ptr<GameApp> app;
    std::vector<Enemy*> enemies;
    std::vector<Vec2> startPositions;
    std::vector<EnemyMove> startMoves;
    std::vector<std::unique_ptr<RangeZone>> ranges;
    CountingTrap trap;

    std::vector<Shot*> shots;

    explicit Level(Load load) {
        app = std::make_unique<GameApp>(Services());
        std::string error;
        if (!app->BootIntoArea(&error)) throw std::runtime_error(error);
        World& world = app->GetWorld();
        Frame();
        // No level flow: the enemies are the benchmark's own; an ended level ignores the end zone.
        auto* spawner = &app->Scene()->spawner;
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
            startPositions.push_back(e->GetNode().LocalPosition());
        }
        saved.reserve(enemies.size());
        for (Enemy* e : enemies)
            saved.push_back(Saved{e->Move()->startPosition, e->Move()->targetPosition, e->Move()->roadIndex});

        if (load != Load::Enemies) {
            Node& layer = *world.SceneRoot().Find("enemiesParent");
            const auto& road = spawner->Road;
            std::vector<Vec2> towers;
            for (int t = 0; t < 12; ++t) {
                // Beside the road, as fire positions are; the ranges of the tower kinds differ.
                Vec2 a = road[static_cast<std::size_t>(t % (road.size() - 1))];
                Vec2 b = road[static_cast<std::size_t>(t % (road.size() - 1)) + 1];
                Node& n = layer.CreateChild("range" + std::to_string(t));
                n.SetWorldPosition(Vec2{(a.x + b.x) / 2 + 0.8f, (a.y + b.y) / 2 + 0.8f});
                towers.push_back(n.WorldPosition());
                ranges.push_back(std::make_unique<RangeZone>());
                ZoneDesc d;
                d.node = &n;
                d.shape.radius = 1.5f + static_cast<float>(t % 5) * 0.25f;
                d.layer = 1u << 4;
                d.mask = Enemy::kZoneLayer;
                d.listener = ranges.back().get();
                world.Zones().Add(d);
            }
            int traps = load == Load::RangesAndTraps ? 100 : 50;
            for (int k = 0; k < 100 - traps; ++k) {
                Node& n = layer.CreateChild("shot");
                Shot& shot = n.AddComponent<Shot>();
                shot.tower = towers[static_cast<std::size_t>(k % 12)];
                shot.targets = &enemies;
                shot.next = static_cast<std::size_t>(k * 13 % 60);
                n.SetWorldPosition(shot.tower);
                shots.push_back(&shot);
            }
            for (int k = 0; k < traps; ++k) {
                Vec2 at = enemies[static_cast<std::size_t>(k % 60)]->GetNode().WorldPosition();
                TrapCollider* trapCollider = TrapCollider::Create(app->Context().layouts, world, layer, at);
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
            enemies[i]->GetNode().SetLocalPosition(startPositions[i]);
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

// Out of line so that an instruction count can be collected for the measured frames alone.
[[gnu::noinline]] void MeasuredFrame(Level& level) {
    level.Frame();
}

void RunSteps(benchmark::State& state, Load load) {
    Level level(load);
    int sinceReset = 0;
    for (auto _ : state) {
        MeasuredFrame(level);
        if (++sinceReset == 250) {
            state.PauseTiming();
            level.Reset();
            sinceReset = 0;
            state.ResumeTiming();
        }
    }
    state.counters["zones"] = static_cast<double>(level.app->GetWorld().Zones().ZoneCount());
    long hits = 0;
    for (const Shot* shot : level.shots) hits += shot->hits;
    double steps = static_cast<double>(state.iterations());
    if (!level.shots.empty()) state.counters["shotHits/step"] = static_cast<double>(hits) / steps;
}

void BM_PhysicsStep_60Enemies(benchmark::State& state) {
    RunSteps(state, Load::Enemies);
}
void BM_PhysicsStep_60Enemies_12Ranges_100Traps(benchmark::State& state) {
    RunSteps(state, Load::RangesAndTraps);
}
// The level at its busiest: the enemies, twelve firing towers' ranges, 50 traps and 50 shots.
void BM_PhysicsStep_60Enemies_12Ranges_50Traps_50Shots(benchmark::State& state) {
    RunSteps(state, Load::RangesTrapsAndShots);
}

BENCHMARK(BM_PhysicsStep_60Enemies)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep_60Enemies_12Ranges_100Traps)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep_60Enemies_12Ranges_50Traps_50Shots)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bv
