#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "context/SceneBound.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Geometry.h"
#include "types/EnemyType.h"

namespace bv {

class Enemy;
class Node;
class PlayerPrefsManager;
class SessionState;

// Creates the enemies of the current level, keeps the living ones, reports kills to the game and
// tells it when the wave is cleared. Owns the per-level health and type tables.
class EnemySpawner : public Component, public SceneBound {
  public:
    // Where the enemy templates live.
    static constexpr const char* kLayout = "enemies";

    float spawnDelay = 0.5f;
    int defaultEnemyCount = 16;
    // The template of each level type, by template name in the enemies layout.
    std::vector<std::pair<EnemyType, std::string>> enemyTemplates = {
        {EnemyType::Green, "Green"}, {EnemyType::Red, "Red"},       {EnemyType::Blue, "Blue"},
        {EnemyType::Brown, "Brown"}, {EnemyType::Purple, "Purple"}, {EnemyType::Shield, "Shield"}};
    std::string bossTemplate = "Boss";
    // The waypoints every enemy walks, in world units; waypoint 0 is the spawn point.
    std::vector<Vec2> Road;
    std::vector<Enemy*> spawnedEnemies;
    std::vector<double> EnemiesHeathList;
    std::vector<EnemyType> EnemiesTypeList;
    double accumulativeEnemyHealth = 0;
    double remainingEnemyHealth = 0;
    float bossHealthReduceFactor = 1;
    // The layer the enemies are placed in (the board's enemy layer); the spawner's node when unset.
    Node* enemiesParent = nullptr;

    double RemainingEnemyHealth() const { return remainingEnemyHealth; }
    void SetRemainingEnemyHealth(double v) { remainingEnemyHealth = v; }

    void Init();
    void Spawn();
    void DontSpawnEnemies();
    void EnemyKilled(Enemy* enemy);
    void DestroyAllEnemies();
    EnemyType GetCurrentLevelEnemyType(int levelNumber) const;
    double ComputeHealth(int level = 0) const;
    double ComputeBossHealth(int level = 0);
    double GetBossHealth(int level = 0);
    void ReduceBossHeath() { bossHealthReduceFactor = 0.75f; }
    double ComputeRemainingEnemiesHealth();
    float GetRemainingEnemiesHealthRatio();
    void ComputeAIHealthReducerFactor();

    void Load();
    void Save();
    void SaveEnemiesHealth();
    void SaveEnemiesType();

    // Creates one enemy of the named template with the given health and ID, already walking from
    // the road's start, and appends it to the living enemies. Null (logged) when the template is
    // missing.
    Enemy* CreateEnemy(const std::string& templateName, double health, int id);

    // Called by an enemy that leaves the world, so the list never holds a removed enemy.
    void Forget(const Enemy* enemy);

    // A boss has joined the road, its health set (for the HUD's boss bar; no rule listens).
    Event<Enemy&> BossAppeared;

    void Awake() override;
    void OnDestroy() override;

  private:
    Routine _SpawnNormalEnemy(int levelNumber, int enemyCount);
    Routine _SpawnBoss();
    int WaveSize() const;
    void ShowWaveNotice();
    PlayerPrefsManager& Prefs() const;

    std::map<EnemyType, std::string> templates_;
    // The road in the enemy layer's coordinates, which the enemies walk.
    std::vector<Vec2> roadInLayer_;
    RoutineHandle waveRoutine_;
    int nextEnemyId_ = 1;
    SessionState* game_ = nullptr;
    // Read by the enemies, which may outlive the spawner while the scene closes.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace bv
