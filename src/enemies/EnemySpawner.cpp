/*
 * Runs the waves: loads the health and type tables, creates each wave's enemies on a timer, and
 * settles what happens when one is killed. Init must come before Spawn, since it fetches the
 * session and the tables. Spawn starts a routine that waits, clears the previous wave and builds
 * enemies through CreateEnemy. The list of spawned enemies is shared by everything after that: a
 * kill takes its enemy off it, and the level is passed when a kill leaves it empty. Boss health
 * comes from the same table, scaled by the wave size and by a stored factor that drops after
 * failed boss fights.
 */
#include "enemies/EnemySpawner.h"

#include <algorithm>
#include <charconv>

#include "context/AppContext.h"
#include "context/SessionState.h"
#include "economy_ui/AudioManager.h"
#include "economy_ui/UIHelper.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyMove.h"
#include "enemies/EnemyTableStore.h"
#include "enemies/EnemyTables.h"
#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Layout.h"
#include "platform/Localization.h"
#include "platform/Node.h"
#include "platform/Stores.h"
#include "platform/World.h"

namespace bv {

namespace {

// Shortest text that reads back as the same double ("72", "1.26e+14").
std::string FormatHealth(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end of the text comes from its result.
    return std::string(buffer, result.ptr);
}

// Kept apart from FormatHealth so that the float is not widened: 0.4f prints as "0.4", where the
// same value as a double would show its rounding digits.
std::string FormatRatio(float value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

void EnemySpawner::Awake() {
    for (const auto& [type, name] : enemyTemplates) templates_[type] = name;
}

// Enemies share this flag, and LiveSpawner returns null from here on, so those that outlive the
// spawner do not call into it.
void EnemySpawner::OnDestroy() {
    *alive_ = false;
}

PlayerPrefsManager& EnemySpawner::Prefs() const {
    return Scene().app.prefs;
}

void EnemySpawner::Init() {
    // Must be set before Load, which reads FirstRun from it.
    game_ = &Scene().session;
    Load();
}

// --- the tables -----------------------------------------------------------------------------------

void EnemySpawner::Load() {
    KeyedStore& store = Scene().app.store;
    Log& log = Scene().app.log;
    const bool firstRun = game_ && game_->FirstRun;
    const char* firstRunText = firstRun ? "True" : "False";

    EnemyTableStore::Problem problem;
    auto health = EnemyTableStore::ReadHealth(store, &problem);
    if (!problem.reason.empty())
        log.Error("EnemiesHealthList in the save store is unusable (" + problem.reason +
                  "): rebuilt from the built-in table");
    // A first run takes the built-in table even when the store holds a usable one. The table is
    // then saved, so later runs read it back.
    if (health && !firstRun) {
        EnemiesHeathList = std::move(*health);
    } else {
        // No reason here means that the store had no list or that this is a first run; an unusable
        // list has already been logged as an error.
        if (problem.reason.empty()) log.Info(std::string("EnemiesHeathList FirstRun: ") + firstRunText);
        const auto& builtIn = BuiltInEnemiesHealthList();
        EnemiesHeathList.assign(builtIn.begin(), builtIn.end());
        SaveEnemiesHealth();
    }

    auto types = EnemyTableStore::ReadTypes(store, &problem);
    if (!problem.reason.empty())
        log.Error("EnemiesTypeList in the save store is unusable (" + problem.reason +
                  "): rebuilt from the built-in table");
    if (types && !firstRun) {
        EnemiesTypeList = std::move(*types);
        return;
    }
    if (problem.reason.empty()) log.Info(std::string("EnemiesTypeList FirstRun: ") + firstRunText);
    const auto& builtIn = BuiltInEnemiesTypeList(Scene().app.build.MARKET_NAME == MarketName::Dev);
    EnemiesTypeList.assign(builtIn.begin(), builtIn.end());
    SaveEnemiesType();
}

void EnemySpawner::Save() {
    SaveEnemiesHealth();
    SaveEnemiesType();
}

void EnemySpawner::SaveEnemiesHealth() {
    // An empty list is not written, so it cannot replace a stored one.
    if (EnemiesHeathList.empty()) return;
    EnemyTableStore::WriteHealth(Scene().app.store, EnemiesHeathList, Scene().app.log);
}

void EnemySpawner::SaveEnemiesType() {
    if (EnemiesTypeList.empty()) return;
    EnemyTableStore::WriteTypes(Scene().app.store, EnemiesTypeList, Scene().app.log);
}

// The level number is used directly as an index; one outside the table gives Green.
EnemyType EnemySpawner::GetCurrentLevelEnemyType(int levelNumber) const {
    if (levelNumber < 0 || static_cast<std::size_t>(levelNumber) >= EnemiesTypeList.size())
        return EnemyType::Green;
    return EnemiesTypeList[static_cast<std::size_t>(levelNumber)];
}

// Ignores its argument and looks up the session's current level. A level outside the table gives
// 0.
double EnemySpawner::ComputeHealth(int) const {
    int level = game_ ? game_->CurrentLevelNumber() : 0;
    if (level < 0 || static_cast<std::size_t>(level) >= EnemiesHeathList.size()) return 0;
    return EnemiesHeathList[static_cast<std::size_t>(level)];
}

// --- boss health ----------------------------------------------------------------------------------

int EnemySpawner::WaveSize() const {
    // One more enemy every second round: rounds 1 and 2 add none, 3 and 4 add one, 5 and 6 add
    // two.
    int round = game_ ? game_->CurrentRoundNumberInArea : 1;
    return defaultEnemyCount + (round - 1) / 2;
}

// The boss gets three quarters of what a normal wave would have together: 100 per enemy and 10
// enemies give 750, and a stored factor of 0.9 makes that 675. The result is also kept as the base
// for GetRemainingEnemiesHealthRatio.
double EnemySpawner::ComputeBossHealth(int) {
    const std::string level = std::to_string(game_ ? game_->CurrentLevelNumber() : 0);
    accumulativeEnemyHealth = ComputeHealth() * WaveSize() * 0.75 * bossHealthReduceFactor;
    // The reduction counts for one boss only, so it goes back to 1 once used.
    bossHealthReduceFactor = 1;
    GetWorld().log.Info("=> DDA | LevelNumber: " + level +
                        " | TotalBossHealthBeforeAI: " + FormatHealth(accumulativeEnemyHealth));
    // Has to run before the stored factor is read below, so that a step taken now already eases
    // this boss.
    ComputeAIHealthReducerFactor();
    accumulativeEnemyHealth *= Prefs().AIHeathReduceFactor();
    GetWorld().log.Info("=> DDA | LevelNumber: " + level +
                        " | TotalBossHealth==>AfterAI: " + FormatHealth(accumulativeEnemyHealth));
    return accumulativeEnemyHealth;
}

// The same product as ComputeBossHealth, but without lowering the stored factor first. It too uses
// up bossHealthReduceFactor.
double EnemySpawner::GetBossHealth(int) {
    accumulativeEnemyHealth =
        ComputeHealth() * WaveSize() * 0.75 * bossHealthReduceFactor * Prefs().AIHeathReduceFactor();
    bossHealthReduceFactor = 1;
    GetWorld().log.Info("TotalBossHealth: " + FormatHealth(accumulativeEnemyHealth));
    return accumulativeEnemyHealth;
}

void EnemySpawner::ComputeAIHealthReducerFactor() {
    auto& prefs = Prefs();
    const std::int64_t interval = prefs.EnemyHealthReducerIntervalInSecond();
    // A negative interval turns the easing off.
    if (interval < 0) return;
    const std::int64_t lastFail = prefs.LastBossFailTimestamp();
    const std::int64_t now = Scene().app.clock.NowUtcSeconds();
    const float ratio = prefs.LastBossFailRemainigHealthRatio();
    GetWorld().log.Info("==>Last fail boss remaining health ratio: " + FormatRatio(ratio));
    // The factor changes only once more than the interval has passed since the last failure: with
    // 3600 s and a failure at 10000, the first moment is 13601.
    if (interval + lastFail >= now) return;
    float step = 0;
    // The more health the boss had left, the larger the step. A ratio of 0.32 takes 0.07 off, from
    // 1 to 0.93; below 0.15 the factor stays as it is. Steps add to the stored factor, so they
    // build up over calls.
    if (ratio >= 0.4)
        step = -0.1f;
    else if (ratio >= 0.3)
        step = -0.07f;
    else if (ratio >= 0.25)
        step = -0.05f;
    else if (ratio >= 0.15)
        step = -0.04f;
    if (step != 0) prefs.SetAIHeathReduceFactor(prefs.AIHeathReduceFactor() + step);
}

double EnemySpawner::ComputeRemainingEnemiesHealth() {
    double sum = 0;
    for (const Enemy* e : spawnedEnemies) sum += e->health;
    remainingEnemyHealth = sum;
    return sum;
}

// The base is the last boss health worked out, so one of the two boss-health methods must have run
// before. With 150 left of 750 the ratio is 0.2.
float EnemySpawner::GetRemainingEnemiesHealthRatio() {
    return static_cast<float>(ComputeRemainingEnemiesHealth() / accumulativeEnemyHealth);
}

// --- waves ----------------------------------------------------------------------------------------

void EnemySpawner::Spawn() {
    // There is no session before Init, and then no wave starts.
    if (!game_) return;
    // A wave still running from before goes on; only the newest one can be stopped.
    if (game_->CurrentLevelType() == LevelType::Boss)
        waveRoutine_ = StartRoutine(_SpawnBoss());
    else
        waveRoutine_ = StartRoutine(_SpawnNormalEnemy(game_->CurrentLevelNumber(), WaveSize()));
}

void EnemySpawner::DontSpawnEnemies() {
    // Only stops further spawning; enemies already on the road stay there.
    StopRoutine(waveRoutine_);
}

void EnemySpawner::ShowWaveNotice() {
    std::string wave = Scene().app.localization.Get("Wave");
    Scene().ui.Notify(wave + " " + std::to_string(game_->CurrentLevelNumber()), PopupMode::WithSlideUp);
}

Routine EnemySpawner::_SpawnNormalEnemy(int, int enemyCount) {
    co_await Wait(3);
    // Cleared after the wait, so what is left of the previous wave stays in view for those three
    // seconds.
    DestroyAllEnemies();
    while (game_->IsPlayPaused) co_await Wait(1);
    ShowWaveNotice();
    // Must be false before the first enemy can be hit, as EnemyKilled ignores kills while the
    // level counts as ended.
    game_->LevelEnded = false;
    nextEnemyId_ = 1;
    // Read once, so the whole wave has the same health.
    const double health = ComputeHealth();
    while (enemyCount > 0) {
        // A pause is polled every 0.2 s without using up any of the enemies still to come.
        if (game_->IsPlayPaused) {
            co_await Wait(0.2);
            continue;
        }
        co_await Wait(spawnDelay);
        auto found = templates_.find(GetCurrentLevelEnemyType(game_->CurrentLevelNumber()));
        std::string name = found != templates_.end() ? found->second : std::string();
        CreateEnemy(name, health, nextEnemyId_++);
        --enemyCount;
    }
}

Routine EnemySpawner::_SpawnBoss() {
    co_await Wait(3);
    DestroyAllEnemies();
    while (game_->IsPlayPaused) co_await Wait(1);
    ShowWaveNotice();
    game_->LevelEnded = false;
    // The boss takes ID 0; normal enemies count from 1.
    CreateEnemy(bossTemplate, ComputeBossHealth(), 0);
}

// Builds the node completely before it joins the layer, because joining wakes the components: the
// walker then needs its road and the enemy type, and the enemy its shield and radius. Returns
// null, with the error logged, when the layout or the template cannot be had.
Enemy* EnemySpawner::CreateEnemy(const std::string& templateName, double health, int id) {
    LayoutLibrary* layouts = &Scene().app.layouts;
    std::string error;
    const nlohmann::json* doc = layouts->Document(kLayout, &error);
    auto node = doc ? layouts->InstantiateTemplate(kLayout, templateName, &error) : nullptr;
    if (!node) {
        Scene().app.log.Error("EnemySpawner: " + error);
        return nullptr;
    }
    // The template's "enemy" object holds what the game reads of an enemy kind.
    const nlohmann::json settings =
        (*doc)["templates"][templateName].value("enemy", nlohmann::json::object());
    auto& move = node->AddComponent<EnemyMove>();
    move.speed = settings.value("speed", 1.0f);
    move.doRotate = settings.value("doRotate", false);
    move.smoothRotation = settings.value("smoothRotation", false);
    move.rotationSpeed = settings.value("rotationSpeed", 10.0f);
    // Every walker made here points at the spawner's one vector, which is refilled in place below.
    move.road = &roadInLayer_;
    move.game = game_;
    auto& enemy = node->AddComponent<Enemy>();
    enemy.enemyType = settings.value("enemyType", 0);
    enemy.isShielded = settings.value("isShielded", false);
    enemy.hitRadius = settings.value("radius", 0.3f);
    enemy.spawner = this;
    enemy.spawnerAlive = alive_;
    enemy.layouts = layouts;

    Node& layer = enemiesParent ? *enemiesParent : GetNode();
    // The walk runs in the layer's own coordinates.
    Vec2 origin = layer.WorldPosition();
    Vec2 scale = layer.WorldScale();
    // Undoes the layer's offset and scale: with the origin at 1 and a scale of 2, a world x of 5
    // becomes 2. An axis scaled to zero gives 0 instead of a division by zero.
    roadInLayer_.clear();
    for (Vec2 p : Road)
        roadInLayer_.push_back(
            {scale.x != 0 ? (p.x - origin.x) / scale.x : 0, scale.y != 0 ? (p.y - origin.y) / scale.y : 0});

    // Components wake when the enemy joins the layer: it then stands at the road's start.
    layer.AddChild(std::move(node));
    // After joining, because the health bar is found in Awake.
    enemy.SetHealth(health);
    enemy.SetID(id);
    spawnedEnemies.push_back(&enemy);
    // Raised last, so listeners meet a boss that has its health and ID and is on the list.
    if (enemy.IsBoss()) BossAppeared.Raise(enemy);
    return &enemy;
}

// Does nothing for an enemy already taken off the list, as after a kill.
void EnemySpawner::Forget(const Enemy* enemy) {
    std::erase(spawnedEnemies, enemy);
}

void EnemySpawner::EnemyKilled(Enemy* enemy) {
    // Returning here leaves the enemy in the game, even with its health at zero or below: nothing
    // is paid and nothing removed once the level has ended or on the last level number.
    if (!game_ || game_->LevelEnded || game_->CurrentLevelNumber() == PlayerPrefsManager::LastLevelNumber)
        return;
    // Only a living enemy of the wave is paid for, once: the list is the wave's own record of who
    // still lives.
    if (std::find(spawnedEnemies.begin(), spawnedEnemies.end(), enemy) == spawnedEnemies.end()) return;
    if (game_->CurrentLevelType() == LevelType::Boss)
        game_->RewardForKillingBoss();
    else
        game_->RewardForKillingEnemy();
    // Taken off before the test for an empty list below, so the last kill of the wave is the one
    // that passes the level.
    std::erase(spawnedEnemies, enemy);
    enemy->Remove();
    AudioManager& audio = Scene().app.audio;
    audio.PlayOneShot(audio.midAudioSource, AudioManager::enemyKill);
    if (spawnedEnemies.empty()) game_->LevelPassed();
}

void EnemySpawner::DestroyAllEnemies() {
    // No reward and no sound here. Remove leaves the list alone, as nodes go only at the end of
    // the frame, so the loop can run over it and clear it afterwards.
    for (Enemy* e : spawnedEnemies) e->Remove();
    spawnedEnemies.clear();
}

}  // namespace bv
