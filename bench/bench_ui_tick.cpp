// The one-second tick of the level screen with all three boosters running and the free chest
// counting down: three timer texts and bars, the chest's text, and the shop's listeners.
#include <benchmark/benchmark.h>

#include <string>

#include "backend/native/FileAssets.h"
#include "context/SceneContext.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MemoryStores.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "session/GameApp.h"
#include "ui/UIManager.h"

namespace {

using namespace bv;

void BM_OneSecondTick(benchmark::State& state) {
    Log log;
    ManualClock clock;
    Random random{1};
    MemoryStorage storage;
    Settings settings;
    FileAssets assets(BRIMVALE_DEFAULT_ASSETS);
    RecordingAnalytics analytics;
    NullAudio audio;
    storage.prefs.SetInt("VCode", 39);
    storage.prefs.SetInt("TutStep", 43);
    storage.prefs.SetInt("CL", 30);
    // The free chest was opened a moment ago: its four hours count down too.
    storage.prefs.SetInt("FCTM", clock.NowUtcSeconds());
    GameApp app(GameServices{log, clock, random, storage, settings, assets, analytics, audio});
    std::string error;
    if (!app.BootIntoArea(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 10; ++i) app.Frame(kSimFrame);
    UIManager& ui = app.Scene()->uiManager;
    int heard = 0;
    auto shop = ui.OneSecondTick.Subscribe([&heard](int now) { heard += now > 0; });
    auto refill = [&ui] {
        ui.ActiveAutoMerge(false, nullptr, 8);
        ui.Active2xAttack(false, nullptr, 8);
        ui.Active2xEnergy(false, nullptr, 8);
    };
    refill();
    if (!ui.IsRunning(BoosterType::AutoMerge) || !ui.IsRunning(BoosterType::Attack2x) ||
        !ui.IsRunning(BoosterType::Energy2x)) {
        state.SkipWithError("a booster does not run at level 30");
        return;
    }
    for (auto _ : state) {
        ui.Tick();
        if (ui.autoMergeTimeRemaining() < 10) {
            state.PauseTiming();
            refill();
            ui.freeChestTimeRemaining = 14400;
            ui.freeChestTimeIsRunning = true;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_OneSecondTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
