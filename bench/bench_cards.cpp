// The card collection's two moments of reward: opening a chest (the draw, the grants and the
// frame's commit to a real save file) and upgrading or activating a card up to the refreshed board
// (attack values, merge arrays, the tower templates and every tower of a full board).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/BusyBoard.h"
#include "backend/native/FileAssets.h"
#include "backend/native/SqliteProfileStorage.h"
#include "board/TowerManager.h"
#include "cards/Card.h"
#include "cards/CardManager.h"
#include "cards/CardScreens.h"
#include "cards/ChestManager.h"
#include "context/SceneContext.h"
#include "context/Wallet.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "session/GameApp.h"

namespace {

using namespace bv;
namespace fs = std::filesystem;

// Analytics that keeps nothing: a benchmark opens thousands of chests.
class NullAnalytics final : public AnalyticsSink {
  public:
    void Send(const nlohmann::ordered_json&) override {}
};

// A game on a real save file in a fresh folder, with the full board of the frame benchmarks.
struct BenchGame {
    fs::path folder = fs::temp_directory_path() / ("brimvale-bench-cards-" + std::to_string(::getpid()));
    Log log;
    ManualClock clock;
    Random random{1};
    std::unique_ptr<SqliteProfileStorage> storage;
    Settings settings;
    FileAssets assets{BRIMVALE_DEFAULT_ASSETS};
    NullAnalytics analytics;
    NullAudio audio;
    std::unique_ptr<GameApp> app;

    bool Start(std::string* error) {
        fs::remove_all(folder);
        storage = SqliteProfileStorage::Open(folder.string(), "bench-password", "benchslt", log, error);
        if (!storage) return false;
        storage->Prefs().SetInt("VCode", 39);
        for (const auto& [key, value] : BusyBoard::Prefs()) storage->Prefs().SetInt(key, value);
        for (const auto& [key, json] : BusyBoard::Records()) storage->Keyed().Set(key, json);
        storage->Commit();
        app = std::make_unique<GameApp>(
            GameServices{log, clock, random, *storage, settings, assets, analytics, audio});
        if (!app->BootIntoArea(error)) return false;
        for (int i = 0; i < 120; ++i) app->Frame(kSimFrame);
        return true;
    }
    ~BenchGame() {
        app.reset();
        storage.reset();
        fs::remove_all(folder);
    }
};

void BM_OpenChest(benchmark::State& state) {
    BenchGame game;
    std::string error;
    if (!game.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SceneContext& scene = *game.app->Scene();
    const auto type = static_cast<ChestType>(state.range(0));
    for (auto _ : state) {
        scene.wallet.Set(Currency::Gem, 1000000);
        if (type == ChestType::Boss)
            scene.chests.BossChest();
        else
            scene.chests.UltraChest();
        game.storage->Commit();
    }
}
BENCHMARK(BM_OpenChest)
    ->Arg(static_cast<int>(ChestType::Boss))
    ->Arg(static_cast<int>(ChestType::Ultra))
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// An upgrade of a firing race's card, then the board's refresh as play resumes.
void BM_UpgradeCard(benchmark::State& state) {
    BenchGame game;
    std::string error;
    if (!game.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SceneContext& scene = *game.app->Scene();
    scene.cardScreens.CardsView();
    const auto [race, tier] = *scene.towers.GetActiveTowers().begin();
    const CardName name = TowerManager::GetCardName(race, tier);
    Card* card = scene.cardScreens.ListCard(name);
    for (auto _ : state) {
        state.PauseTiming();
        CardState& s = scene.cards.State(name);
        s.isLocked = false;
        s.upgradeLevel = 1;
        s.isMaxUpgrade = false;
        s.gainedCards = 1000;
        scene.wallet.Set(Currency::Coin, 1000000);
        state.ResumeTiming();
        card->OnUpgradeButtonClicked();
        scene.towers.ReplaceTowersWithActiveOnesAndUpgradeMergeLevel();
    }
}
BENCHMARK(BM_UpgradeCard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Making another tier of a firing race active and back, each with the board's refresh.
void BM_ActivateCard(benchmark::State& state) {
    BenchGame game;
    std::string error;
    if (!game.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SceneContext& scene = *game.app->Scene();
    scene.cardScreens.CardsView();
    const auto [race, tier] = *scene.towers.GetActiveTowers().begin();
    const TowerType other = tier == TowerType::Tower1 ? TowerType::Tower2 : TowerType::Tower1;
    Card* cards[2] = {scene.cardScreens.ListCard(TowerManager::GetCardName(race, other)),
                      scene.cardScreens.ListCard(TowerManager::GetCardName(race, tier))};
    for (Card* c : cards) scene.cards.State(c->cardName).isLocked = false;
    int i = 0;
    for (auto _ : state) {
        cards[i++ % 2]->OnSetCardActive();
        scene.towers.ReplaceTowersWithActiveOnesAndUpgradeMergeLevel();
    }
}
BENCHMARK(BM_ActivateCard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
