// The board's two hot moments: rebuilding the merge-level arrays (every start, tier change and card
// upgrade) and saving / restoring a full board at the end of a level and at start.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backend/native/FileAssets.h"
#include "backend/native/SqliteProfileStorage.h"
#include "board/GameCanvasUIManager.h"
#include "board/TowerManager.h"
#include "cards/CardManager.h"
#include "context/SceneContext.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MemoryStores.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "session/GameApp.h"

namespace {

namespace fs = std::filesystem;
using namespace bv;

// A game booted on a profile's stores with all 15 merge and 12 fire positions holding a tower.
class FullBoard {
  public:
    // Returns early when the save cannot be opened or the game does not boot, instead of throwing.
    // Both ways out leave app and storageRef null, so callers must check Ready() before they touch
    // the board.
    explicit FullBoard(bool sqlite) : assets(BRIMVALE_DEFAULT_ASSETS) {
        settings.Set("MARKET_NAME", "Google_International");
        ProfileStorage* storage = &memory;
        if (sqlite) {
            // The name depends on the process id alone, so two SQLite boards cannot be alive at
            // once in one process: the second would delete the first one's folder. Wiping it
            // before opening means a leftover save cannot reach the boot.
            folder = fs::temp_directory_path() / ("brimvale-bench-board-" + std::to_string(::getpid()));
            fs::remove_all(folder);
            db = SqliteProfileStorage::Open(folder.string(), "b-enchmarkx", "benchslt", log, nullptr);
            if (!db) return;
            storage = db.get();
        }
        // Written before the GameApp is built, so the boot already sees a returning player.
        storage->Prefs().SetInt("VCode", 39);
        storage->Prefs().SetInt("TutStep", 43);
        app = std::make_unique<GameApp>(
            GameServices{log, clock, random, *storage, settings, assets, analytics, audio});
        std::string error;
        if (!app->BootIntoArea(&error)) {
            app.reset();
            return;
        }
        towers = &app->Scene()->towers;
        canvas = &app->Scene()->canvas;
        towers->ChangeActiveTower(TowerRace::Poison, TowerType::Tower2);
        towers->ChangeActiveTower(TowerRace::Freeze, TowerType::Tower1);
        towers->ChangeActiveTower(TowerRace::Splash, TowerType::Tower4);
        Fill();
        // Set last, after the board is filled, so a non-null value also means that the constructor
        // ran to its end.
        storageRef = storage;
    }
    // The order matters: the app works on the storage, so it goes first, then the database is
    // closed, and only then is its folder deleted. Leaving this to the members' own destructors
    // would be too late, since they run after this body. The folder path is empty for an in-memory
    // board.
    ~FullBoard() {
        app.reset();
        db.reset();
        if (!folder.empty()) fs::remove_all(folder);
    }
    bool Ready() const { return app && towers && canvas && storageRef; }
    // One counter runs through both sides, so the merge levels cycle through 1 to 9. The first
    // merge position gets 1 % 9 + 1 = 2, the fifteenth 15 % 9 + 1 = 7, the first fire position 8
    // and the last one 27 % 9 + 1 = 1: three towers of each level.
    void Fill() {
        int level = 1;
        for (const auto* side : {&canvas->mergeArea, &canvas->fireArea})
            for (Node* p : *side)
                towers->TowerInstantiator(*p, level++ % 9 + 1, nullptr, side == &canvas->fireArea, false,
                                          false);
    }
    void Clear() {
        for (const auto* side : {&canvas->mergeArea, &canvas->fireArea})
            for (Node* p : *side)
                if (UITower* t = GameCanvasUIManager::TowerIn(p)) t->GetNode().Destroy();
        // A frame of no time frees them and forgets their components, as the game's frame does.
        app->GetWorld().Frame(0);
    }

    Log log;
    ManualClock clock;
    Random random{1};
    MemoryStorage memory;
    std::unique_ptr<SqliteProfileStorage> db;
    fs::path folder;
    Settings settings;
    FileAssets assets;
    RecordingAnalytics analytics;
    NullAudio audio;
    // Declared after the services it is given, so it is also built later than they are.
    std::unique_ptr<GameApp> app;
    // These two point into the app's scene and are valid only while app lives.
    TowerManager* towers = nullptr;
    GameCanvasUIManager* canvas = nullptr;
    ProfileStorage* storageRef = nullptr;
};

// Four active races, their cards at mixed upgrade levels; two of them (Poison, Break 4) with poison.
void BM_InitDamageValuesFourRaces(benchmark::State& state) {
    FullBoard board(false);
    if (!board.Ready()) {
        state.SkipWithError("the game did not boot");
        return;
    }
    TowerManager& towers = board.app->Scene()->towers;
    CardManager& cards = board.app->Scene()->cards;
    towers.attackValues.InitAttackValues(AttackValues::Growth{});
    const std::pair<TowerRace, TowerType> active[] = {{TowerRace::SingleTarget, TowerType::Tower2},
                                                      {TowerRace::Poison, TowerType::Tower1},
                                                      {TowerRace::Splash, TowerType::Tower3},
                                                      {TowerRace::Break, TowerType::Tower4}};
    // Switches off everything first, including the races FullBoard activated, so that exactly the
    // four listed towers are active.
    for (TowerRace r : kAllTowerRaces)
        for (TowerType t : kAllTowerTypes) towers.AllTowersState[r][t] = TowerState{false};
    int level = 1;
    for (auto [r, t] : active) {
        towers.AllTowersState[r][t].IsActive = true;
        cards.State(TowerManager::GetCardName(r, t)).upgradeLevel = level;
        // The four cards end up at upgrade levels 1, 4, 7 and 10.
        level += 3;
    }
    for (auto _ : state) {
        towers.InitDamageValues();
        benchmark::DoNotOptimize(towers.AllImpactDamages);
    }
    // Counts the entries themselves; sizeof would not include heap memory an entry might own.
    state.counters["arrayBytes"] = static_cast<double>(
        (towers.AllImpactDamages.size() + towers.AllDamagesOverTime.size()) * sizeof(MergeLevelArray));
}
BENCHMARK(BM_InitDamageValuesFourRaces)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// arg 0: in-memory stores; arg 1: the SQLite profile, so the commit writes to the disk.
void BM_SaveFullBoard(benchmark::State& state) {
    FullBoard board(state.range(0) == 1);
    if (!board.Ready()) {
        state.SkipWithError("cannot boot the game on the stores");
        return;
    }
    // No frame runs between iterations, so the same unchanged board is saved each time.
    for (auto _ : state) {
        board.towers->SaveTowersPosition();
        board.storageRef->Commit();
    }
    // Read after the loop, once the saves have stored both sides.
    state.counters["bytes"] =
        static_cast<double>(board.storageRef->Keyed().Get("TowerMergePositions")->size() +
                            board.storageRef->Keyed().Get("TowerFirePositions")->size());
}
BENCHMARK(BM_SaveFullBoard)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Reading both stored sides and putting the 27 towers back, as at the start of the level screen.
void BM_RestoreFullBoard(benchmark::State& state) {
    FullBoard board(state.range(0) == 1);
    if (!board.Ready()) {
        state.SkipWithError("cannot boot the game on the stores");
        return;
    }
    // Saved once, while the board is still full, because the loop empties it before each load.
    board.towers->SaveTowersPosition();
    board.storageRef->Commit();
    for (auto _ : state) {
        // Emptying the board is kept out of the measured time, and each load then starts from free
        // positions.
        state.PauseTiming();
        board.Clear();
        state.ResumeTiming();
        board.towers->LoadTowersPosition();
    }
}
BENCHMARK(BM_RestoreFullBoard)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
