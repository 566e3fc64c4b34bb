// The tutorial's per-frame check at its busiest steps: the pair finder walks the whole board every
// frame while the hand shows a merge (steps 6 and 7), on a full board of 15 merge and 12 fire
// towers.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "backend/native/FileAssets.h"
#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"
#include "board/TowerManager.h"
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
#include "tutorial/TutorialManager.h"

namespace {

using namespace bv;

void BM_TutorialCheck(benchmark::State& state) {
    const int step = static_cast<int>(state.range(0));
    Log log;
    ManualClock clock;
    Random random{1};
    MemoryStorage storage;
    Settings settings;
    FileAssets assets(BRIMVALE_DEFAULT_ASSETS);
    RecordingAnalytics analytics;
    NullAudio audio;
    storage.prefs.SetInt("VCode", 39);
    storage.prefs.SetInt("TutStep", step);
    GameApp app(GameServices{log, clock, random, storage, settings, assets, analytics, audio});
    std::string error;
    if (!app.BootIntoArea(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 70; ++i) app.Frame(kSimFrame);  // past the tutorial's start-up second
    SceneContext& scene = *app.Scene();
    scene.positions.ChangeFireState({0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11}, PositionState{false, true});
    for (int i = 0; i < 15; ++i) scene.positions.ChangeMergeState(i, PositionState{false, true});
    // Levels that leave the finder searching: no level-4 tower, no pair of level 3.
    int level = 0;
    for (const auto* side : {&scene.canvas.mergeArea, &scene.canvas.fireArea})
        for (Node* p : *side)
            scene.towers.TowerInstantiator(*p, 5 + level++ % 20, nullptr, side == &scene.canvas.fireArea, false,
                                           false);
    TutorialManager& tutorial = scene.tutorial;
    for (auto _ : state) {
        tutorial.tutorialStep = step;
        tutorial.CheckStep();
    }
}
BENCHMARK(BM_TutorialCheck)->Arg(2)->Arg(6)->Arg(7)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
