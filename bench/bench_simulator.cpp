// The simulator's speed on an area-1 level with twelve towers firing: the game as the bot plays it
// (level loop, waves, the twelve towers of four races in the fire positions, kills, passes and
// losses), one game second of 1/60 s frames per iteration. The figure that counts is the counter
// game_s_per_cpu_s: game seconds simulated per second of processor time, on one core.
#include <benchmark/benchmark.h>

#include <ctime>

#include "CombatBenchLevel.h"

namespace bv {
namespace {

void BM_Simulator_Area1Level_12TowersFiring(benchmark::State& state) {
    // Level 45 has waves of sixteen enemies of 1650 health; towers of merge level 4 wear them down
    // without clearing them, so the level is fought again and again (the first level of its round
    // is never left by a loss) and the towers keep firing.
    bench::CombatBenchLevel level(45, 4);
    for (int i = 0; i < 60 * 10; ++i) level.Frame(kSimFrame);  // into the first wave
    auto shots = [&level] {
        std::size_t n = 0;
        for (UITower* t : level.towers) n += t->GetNode().animator->triggers.size();
        return static_cast<double>(n);
    };
    const double shotsBefore = shots();
    double gameSeconds = 0;
    std::clock_t cpu = std::clock();
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) level.Frame(kSimFrame);
        gameSeconds += 1;
    }
    double cpuSeconds = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    state.counters["game_s_per_cpu_s"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
    state.counters["shots_per_game_s"] = gameSeconds > 0 ? (shots() - shotsBefore) / gameSeconds : 0;
    state.counters["level"] = level.Game().CurrentLevelNumber();
}

BENCHMARK(BM_Simulator_Area1Level_12TowersFiring)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bv
