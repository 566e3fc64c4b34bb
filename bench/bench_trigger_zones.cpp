// One physics step of the trigger zones under a busy level: 15 tower ranges, 60 walking enemies,
// 100 shots and traps, the end zone and the preparation zone. Only Step() is timed; the enemies and
// shots are moved between steps, outside the measured time.
//
// Instruction counts, which a shared machine does not disturb: run under
//   valgrind --tool=callgrind --toggle-collect='*MeasuredStep*' bench_trigger_zones --benchmark_filter=...
// and divide the collected instructions by the calls of MeasuredStep.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/Node.h"
#include "platform/TriggerZones.h"

namespace bv {
namespace {

constexpr std::uint32_t kEnemyLayer = 1u << 1;
constexpr std::uint32_t kTowerLayer = 1u << 2;
constexpr std::uint32_t kShotLayer = 1u << 3;
constexpr std::uint32_t kLevelLayer = 1u << 4;

class Counter : public TriggerListener {
  public:
    void OnTriggerEnter(const TriggerContact&) override { ++enters; }
    void OnTriggerStay(const TriggerContact&) override { ++stays; }
    void OnTriggerExit(const TriggerContact&) override { ++leaves; }
    std::uint64_t enters = 0, stays = 0, leaves = 0;
};

// A small deterministic generator so every run measures the same scene.
struct Lcg {
    std::uint64_t s = 0x2545F4914F6CDD1Dull;
    float Next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>((s >> 40) & 0xffffff) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

ZoneShape Circle(float r) {
    ZoneShape s;
    s.radius = r;
    return s;
}

ZoneShape Box(float w, float h) {
    ZoneShape s;
    s.kind = ZoneShape::Kind::Box;
    s.size = {w, h};
    return s;
}

// The road zig-zags down the portrait screen, as the levels' roads do.
struct Road {
    std::vector<Vec2> points{{-4.5f, 9}, {4, 9},     {4, 4.5f},   {-4, 4.5f},  {-4, 0},
                             {4, 0},     {4, -4.5f}, {-4, -4.5f}, {-4, -8.5f}, {4.5f, -8.5f}};
    std::vector<float> lengths;
    float total = 0;
    Road() {
        for (std::size_t i = 1; i < points.size(); ++i) {
            lengths.push_back(Distance(points[i - 1], points[i]));
            total += lengths.back();
        }
    }
    Vec2 At(float d) const {
        d = std::fmod(d, total);
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            if (d <= lengths[i]) {
                float t = lengths[i] > 0 ? d / lengths[i] : 0;
                return points[i] + (points[i + 1] - points[i]) * t;
            }
            d -= lengths[i];
        }
        return points.back();
    }
};

struct Level {
    explicit Level(bool everyoneListens) {
        Lcg rng;
        Node& enemies = scene.CreateChild("Enemies");
        Node& board = scene.CreateChild("FirePositions");
        Node& shots = scene.CreateChild("Projectiles");
        auto add = [&](Node& node, const ZoneShape& shape, std::uint32_t layer, std::uint32_t mask,
                       bool listens, const char* tag) {
            ZoneDesc d;
            d.node = &node;
            d.shape = shape;
            d.tag = tag;
            d.layer = layer;
            d.mask = everyoneListens ? ~0u : mask;
            d.listener = (listens || everyoneListens) ? &counter : nullptr;
            return zones.Add(d);
        };

        for (int i = 0; i < 15; ++i) {
            // Fire positions sit between the road's lanes.
            Node& spot = board.CreateChild("spot");
            spot.SetLocalPosition(
                {-3.5f + 1.75f * static_cast<float>(i % 5), 6.75f - 4.5f * static_cast<float>(i / 5)});
            Node& tower = spot.CreateChild("tower");
            add(tower, Circle(rng.Range(1.5f, 2.5f)), kTowerLayer, kEnemyLayer, true, "Tower");
        }
        for (int i = 0; i < 60; ++i) {
            Node& enemy = enemies.CreateChild("enemy");
            Node& hit = enemy.CreateChild("hitArea");
            distance.push_back(static_cast<float>(i) * road.total / 60.0f);
            enemy.SetLocalPosition(road.At(distance.back()));
            walkers.push_back(&enemy);
            add(hit, Circle(0.3f), kEnemyLayer, 0, false, "Enemy");
        }
        for (int i = 0; i < 100; ++i) {
            Node& shot = shots.CreateChild("shot");
            // Half chase an enemy as projectiles do, half lie on the road as traps.
            if (i % 2 == 0) {
                chasers.push_back({&shot,
                                   walkers[static_cast<std::size_t>(i / 2 % 60)],
                                   {rng.Range(-0.8f, 0.8f), rng.Range(-0.8f, 0.8f)}});
            } else {
                shot.SetLocalPosition(road.At(rng.Range(0, road.total)) +
                                      Vec2{rng.Range(-0.3f, 0.3f), rng.Range(-0.3f, 0.3f)});
            }
            add(shot, Circle(rng.Range(0.15f, 0.6f)), kShotLayer, kEnemyLayer, true, "Projectile");
        }
        Node& prepare = scene.CreateChild("EnemyPrepare");
        prepare.SetLocalPosition(road.At(1.0f));
        add(prepare, Box(0.6f, 1.5f), kLevelLayer, kEnemyLayer, true, "Prepare");
        Node& end = scene.CreateChild("TargetEnemyZone");
        end.SetLocalPosition(road.points.back());
        add(end, Box(1.0f, 2.0f), kLevelLayer, kEnemyLayer, true, "End");
    }

    void Move() {
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            distance[i] += 0.02f * 1.2f;  // walking speed 1.2 units a second
            walkers[i]->SetLocalPosition(road.At(distance[i]));
        }
        for (auto& c : chasers) c.node->SetLocalPosition(c.target->LocalPosition() + c.offset);
    }

    struct Chaser {
        Node* node;
        Node* target;
        Vec2 offset;
    };
    Road road;
    Node scene{"scene"};
    TriggerZones zones;
    Counter counter;
    std::vector<Node*> walkers;
    std::vector<float> distance;
    std::vector<Chaser> chasers;
};

// Out of line so that an instruction count can be collected for the measured steps alone.
[[gnu::noinline]] void MeasuredStep(TriggerZones& zones) {
    zones.Step();
}

void RunLevel(benchmark::State& state, bool everyoneListens) {
    Level level(everyoneListens);
    for (int i = 0; i < 50; ++i) {  // settle, so that steady-state stays dominate as in play
        level.Move();
        level.zones.Step();
    }
    for (auto _ : state) {
        level.Move();
        auto start = std::chrono::steady_clock::now();
        MeasuredStep(level.zones);
        auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    const Counter& c = level.counter;
    double steps = static_cast<double>(state.iterations() + 50);
    state.counters["enters/step"] = static_cast<double>(c.enters) / steps;
    state.counters["stays/step"] = static_cast<double>(c.stays) / steps;
    state.counters["leaves/step"] = static_cast<double>(c.leaves) / steps;
}

// The game's own layers: ranges, shots, traps and the two level zones look for enemies.
void BM_TriggerZonesBusyLevel(benchmark::State& state) {
    RunLevel(state, false);
}
// The worst case: every zone listens to every other.
void BM_TriggerZonesEveryoneListens(benchmark::State& state) {
    RunLevel(state, true);
}

BENCHMARK(BM_TriggerZonesBusyLevel)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TriggerZonesEveryoneListens)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace bv
