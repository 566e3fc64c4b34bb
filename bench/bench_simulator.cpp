// The simulator's speed on a busy area-1 level: the game as brimvale-sim runs it (the level loop,
// the level's wave, kills and their rewards) on a full board (app/BusyBoard.h): 15 towers in the
// merge positions, 12 of four races firing from the fire positions, about 60 enemies of the level
// walking the road, their shots, traps and floating numbers. One iteration is one game second of
// 1/60 s frames. The figure that counts is game_s_per_cpu_s: game seconds simulated per second of
// processor time, on one core.
//
// The road is kept full (BusyRoad, looking in the frame every quarter of a second as the waves'
// spawning would): enemies killed or about to reach the end are replaced at the start, so the level
// is neither passed nor lost and the board is never reset. The scene is counted after every
// iteration, outside the timing; a measurement whose scene was less busy than a full board fails
// (see Busyness for the claims), and the counts are reported. The shots are the fire towers'
// attacks, taken from their animators at every count as a front-end would.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "BenchServices.h"
#include "app/BusyBoard.h"
#include "app/SceneCensus.h"
#include "context/SceneContext.h"
#include "platform/World.h"
#include "session/GameApp.h"

namespace bv {
namespace {

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void BM_Simulator_Area1Level_12TowersFiring(benchmark::State& state) {
    bench::BenchServices services;
    for (const auto& [key, value] : BusyBoard::Prefs()) services.storage.prefs.SetInt(key, value);
    for (const auto& [key, json] : BusyBoard::Records()) services.storage.keyed.Set(key, json);
    GameApp app(services.Services());
    std::string error;
    if (!app.BootIntoArea(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto frame = [&] {
        services.clock.AdvanceTicks(kSimFrame);
        app.Frame(kSimFrame);
    };
    // Into the level's wave, which clears the road when it starts; then the road is filled along
    // its whole length (34 s from end to end).
    for (int i = 0; i < 60 * 6; ++i) frame();
    SceneContext& scene = *app.Scene();
    scene.scene.CreateChild("BusyRoad").AddComponent<BusyRoad>(scene);
    for (int i = 0; i < 60 * 40; ++i) frame();
    SceneCounter counter(ShotCount::AttackTriggers);
    counter.Count(scene);

    Busyness busy;
    double cpuSeconds = 0, gameSeconds = 0;
    for (auto _ : state) {
        const double begin = ThreadCpuSeconds();
        for (int i = 0; i < 60; ++i) frame();
        const double frames = ThreadCpuSeconds() - begin;
        busy.Add(counter.Count(scene));
        state.SetIterationTime(frames);
        cpuSeconds += frames;
        gameSeconds += 1;
    }
    if (std::string shortfall = busy.Shortfall(); !shortfall.empty()) {
        state.SkipWithError(shortfall.c_str());
        return;
    }
    state.counters["game_s_per_cpu_s"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
    for (const auto& [name, value] : busy.Figures(gameSeconds)) state.counters[name] = value;
    state.counters["level"] = busy.Level();
}

// The iteration's time is the processor time of its frames alone (the counting left out).
BENCHMARK(BM_Simulator_Area1Level_12TowersFiring)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bv
