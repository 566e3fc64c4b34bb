#include "app/BusyBoard.h"

#include <nlohmann/json.hpp>

#include "board/BoardRecords.h"
#include "board/TowerTiers.h"
#include "context/SceneContext.h"
#include "context/SessionState.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyMove.h"
#include "enemies/EnemySpawner.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

namespace {

constexpr int kMergePositions = 15;
constexpr int kFirePositions = 12;
constexpr std::pair<TowerRace, TowerType> kFireKinds[] = {{TowerRace::SingleTarget, TowerType::Tower1},
                                                          {TowerRace::Poison, TowerType::Tower3},
                                                          {TowerRace::Freeze, TowerType::Tower1},
                                                          {TowerRace::Splash, TowerType::Tower1}};
// An enemy this close to the road's end is taken off: the end zone (0.8 wide) meets an enemy's hit
// area (0.3) within 0.7 of it, and nothing walks a unit between two looks.
constexpr float kEndMargin = 1.7f;
constexpr double kLookEvery = 0.25;

nlohmann::json OpenPositions(int count) {
    std::map<int, PositionState> states;
    for (int i = 0; i < count; ++i) states[i] = PositionState{false, true};
    return IndexMapToJson(states);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> BusyBoard::Records() {
    nlohmann::json tiers = nlohmann::json::object();
    for (TowerRace race : kAllTowerRaces) {
        nlohmann::json j = nlohmann::json::object();
        for (TowerType type : kAllTowerTypes) {
            bool active = false;
            for (auto [r, t] : kFireKinds) active |= r == race && t == type;
            j[std::to_string(static_cast<int>(type))] = TowerState{active};
        }
        tiers[std::to_string(static_cast<int>(race))] = j;
    }
    // The merge side holds each race at levels 1 to 4, no two alike, so nothing would merge.
    std::map<int, TowerPositionState> merge, fire;
    for (int i = 0; i < kMergePositions; ++i)
        merge[i] = TowerPositionState{static_cast<int>(kFireKinds[i % 4].first), i / 4 + 1};
    for (int i = 0; i < kFirePositions; ++i)
        fire[i] = TowerPositionState{static_cast<int>(kFireKinds[i % 4].first), kFireMergeLevel};
    return {{TowerTiers::kStoreKey, tiers.dump()},
            {"MergePositionsState", OpenPositions(kMergePositions).dump()},
            {"FirePositionsState", OpenPositions(kFirePositions).dump()},
            {"TowerMergePositions", IndexMapToJson(merge).dump()},
            {"TowerFirePositions", IndexMapToJson(fire).dump()}};
}

std::vector<std::pair<std::string, int>> BusyBoard::Prefs() {
    // A paying player (FPUR) is offered no starter pack, whose popup would pause play.
    return {{"CL", kLevel}, {"LPlevel", kLevel - 1}, {"TutStep", 43}, {"EnGrIn", 1}, {"EnReIn", 1},
            {"EnBlIn", 1},  {"EnBrIn", 1},           {"EnShldIn", 1}, {"FPUR", 1},   {"Area", 1}};
}

void BusyRoad::Start() {
    StartRoutine(Keep());
}

Routine BusyRoad::Keep() {
    for (;;) {
        Feed();
        co_await Wait(kLookEvery);
    }
}

void BusyRoad::Feed() {
    EnemySpawner& spawner = scene_.spawner;
    const std::vector<Vec2>& road = spawner.Road;
    if (road.size() < 2) return;
    const int lastStretch = static_cast<int>(road.size());
    // Closer than the road holds them all, to make up for the slowed ones and for the looks'
    // quarter seconds (on Area1's road: one every half second, the waves' pace).
    float length = 0;
    for (std::size_t i = 1; i < road.size(); ++i) length += Distance(road[i - 1], road[i]);
    const float spacing = 0.75f * length / static_cast<float>(enemies_);
    int live = 0;
    bool startClear = true;
    for (Enemy* e : spawner.spawnedEnemies) {
        if (!e->Exists()) continue;
        const Vec2 at = e->GetNode().WorldPosition();
        const EnemyMove* move = e->Move();
        if (move && move->roadIndex >= lastStretch && Distance(at, road.back()) < kEndMargin) {
            e->GetNode().Destroy();
            ++takenOff_;
            continue;
        }
        ++live;
        startClear &= Distance(at, road.front()) >= spacing;
    }
    if (live >= enemies_ || !startClear) return;
    const EnemyType type = spawner.GetCurrentLevelEnemyType(scene_.session.CurrentLevelNumber());
    for (const auto& [t, name] : spawner.enemyTemplates)
        if (t == type && spawner.CreateEnemy(name, spawner.ComputeHealth(), nextId_++)) {
            ++sent_;
            return;
        }
}

}  // namespace bv
