// Tower hits on an enemy as the game does them: the resistance and shield rules, the health bar,
// and the floating damage number made, animated away and removed. Each iteration is one frame of
// the level with N hits in it (N = 0 is the frame alone), so the cost of a hit is the difference.
// A busy board lands about one hit a frame (twelve towers, 0.5 to 1 s between shots).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchServices.h"
#include "context/SceneContext.h"
#include "enemies/Enemy.h"
#include "enemies/EnemySpawner.h"
#include "platform/World.h"
#include "session/GameApp.h"
#include "session/GameManager.h"

namespace bv {
namespace {

void BM_EnemyHitWithDamageNumber(benchmark::State& state) {
    bench::BenchServices services;
    services.storage.prefs.SetInt("CL", 353);  // a Shield level: both number styles appear
    services.storage.prefs.SetInt("Area", 6);
    GameApp app(services.Services());
    std::string error;
    if (!app.BootIntoArea(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    World& world = app.GetWorld();
    app.Frame(kSimFrame);
    world.Routines().StopAllOwnedBy(app.Game());
    world.Routines().StopAllOwnedBy(&app.Scene()->spawner);
    app.Game()->IsPlayPaused = true;
    Enemy* shielded = app.Scene()->spawner.CreateEnemy("Shield", 1e300, 1);
    Enemy* plain = app.Scene()->spawner.CreateEnemy("Purple", 1e300, 2);
    const TowerRace races[] = {TowerRace::SingleTarget, TowerRace::Poison, TowerRace::Freeze,
                               TowerRace::Splash};
    const long perFrame = state.range(0);
    long hits = 0;
    for (auto _ : state) {
        for (long i = 0; i < perFrame; ++i, ++hits)
            (hits % 2 ? shielded : plain)->Damage(1234.5, races[hits % 4]);
        app.Frame(kSimFrame);
    }
    state.counters["hitsPerFrame"] = static_cast<double>(perFrame);
}

BENCHMARK(BM_EnemyHitWithDamageNumber)
    ->Arg(0)
    ->Arg(1)
    ->Arg(4)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bv
