#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "session/GameplayBaseTables.h"

namespace bv {

class EnemySpawner;
class PlayerPrefsManager;
class Node;
enum class GAProgressionStatus;

enum class LevelType { Normal = 0, Boss = 1 };

// The game in progress: currencies, booster multipliers, level numbering, the round's tower cost and
// kill reward, the paused and level-ended flags. Lives in the game scene.
class GameManager : public Component {
public:
    GameManager();
    ~GameManager() override;

    // Raised after every change of the gem / coin amount.
    std::vector<std::function<void()>> GemAmountChangedEvent;
    std::vector<std::function<void()>> CoinAmountChangedEvent;

    bool FirstRun = false;
    bool IsPlayPaused = false;
    bool LevelEnded = true;
    int CurrentRoundNumberInArea = 0;
    int CurrentLevelNumberInArea = 0;
    int LastTotalLevelNumber = 0;
    int GamePlaySourceEnergy = 0;
    int GamePlaySinkEnergy = 0;
    bool ShowFightBossTutorial = false;
    bool BossFightHasShownToUser = false;

    int currentLevelNumber = 0;
    std::int32_t coinAmount = 0, gemAmount = 0, energyAmount = 0;
    int currentArea = 0;
    int energyMultiplier = 1;
    float speedMultiplier = 1;
    std::vector<std::vector<int>>& towerSpawnerCostList;
    std::vector<std::vector<int>>& enemyKillingRewardList;
    std::vector<int>& numberOfLevelsInArea;
    int towerSpawnerCost = 0;
    int enemyKillingReward = 0;
    int tempAreaNumber = 0;
    int sumOfPreviousAreaLevels = 0;
    bool& firstInit;
    bool autoMerge = false;
    bool fightBossButtonClicked = false;
    int numberOfLevelFail = 0;

    // --- properties with side effects ---
    int CurrentLevelNumber() const { return currentLevelNumber; }
    void SetCurrentLevelNumber(int v);
    int CurrentArea() const { return currentArea; }
    void SetCurrentArea(int a);
    std::int32_t EnergyAmount() const { return energyAmount; }
    void SetEnergyAmount(std::int32_t v);
    std::int32_t CoinAmount() const { return coinAmount; }
    void SetCoinAmount(std::int32_t v);
    std::int32_t GemAmount() const { return gemAmount; }
    void SetGemAmount(std::int32_t v);
    int TowerSpawnerCost() const { return towerSpawnerCost; }
    void SetTowerSpawnerCost(int v);
    float SpeedMultiplier() const { return speedMultiplier; }
    void SetSpeedMultiplier(float v);
    int EnergyMultiplier() const { return energyMultiplier; }
    void SetEnergyMultiplier(int v);
    bool AutoMerge() const { return autoMerge; }
    void SetAutoMerge(bool v);

    int EnergyCardAmount() const { return towerSpawnerCost * 20; }
    int TowerSpawnerLevel() const;
    void SetTowerSpawnerLevel(int v);
    std::string GemAmountStr() const;
    std::string CoinAmountStr() const;
    std::string EnergyAmountStr() const;
    LevelType CurrentLevelType() const;
    LevelType NextLevelType() const;
    bool BossLevelFailed() const;
    void SetBossLevelFailed(bool v);

    // --- currencies (none of them checks the balance; callers do) ---
    void AddEnergy(int value, bool save);
    void AddEnergy(int value, const std::string& itemType, const std::string& itemId);
    void ReduceEnergy();
    void AddGem(int value, const std::string& itemType, const std::string& itemId);
    void DecreaseGem(int value, const std::string& itemType, const std::string& itemId);
    void AddCoin(int value, const std::string& itemType, const std::string& itemId);
    void DecreaseCoin(int value, const std::string& itemType, const std::string& itemId);
    void Add2000Gem();

    // --- base tables ---
    void LoadGameplayBaseValues();
    void SaveGameplayBaseValues();
    void CalculateAreaNumber();
    void CalculateRoundNumber();
    int GetLevelCount(int areaNumber) const { return tables_.GetLevelCount(areaNumber); }

    static std::string NumberToDisplayText(double num);

    void UpgradeBaseFragment();
    // The creation button: forwards to the tower manager.
    void CreateTower();
    // Shows the trash bin or the creation button (the rule is the position manager's).
    void SetTrashActive(bool active);
    void InitLevel();
    void PausePlay() { IsPlayPaused = true; }
    // caller: the popup or view that is closing, or null.
    void ResumePlay(const Node* caller);
    void CheckIfCardIsUpgradable();

    // The first activation (after every scene manager exists) and the start (after all components
    // exist), in the order the game needs.
    void FirstActivation();
    void Start() override;

    // Hooks for the scene's other managers; each is set by the manager that provides it, and the
    // step is skipped while it is absent.
    std::function<void()> initCardManager, initPositionManager, initTowerManager, initChestManager,
        initEnemySpawner, initSpecialOfferManager;
    std::function<int()> getTowerSpawnerLevel;
    std::function<int()> getUpgradableCardNum;
    std::function<void()> positionInitLevelStart;
    std::function<void()> replaceTowersWithActiveOnes;
    std::function<void()> checkForIdle;
    std::function<void()> uiManagerInitLevel;

    // --- the level loop ---
    void LevelStart();
    void LevelPassed();
    void LevelFailed();
    void FightBoss();
    void RewardForKillingEnemy();
    void RewardForKillingBoss();
    void CheckIfNewAreaShouldOpen();
    void CleanMemory();
    void SpawnEnemies();
    void SaveProcess();
    void UpdageLevelNumbersUI();
    std::string GetLevelBoxSprite(int levelNumber) const;
    void CheckForFightBossTutorial();
    void RateUsManager();
    void LevelFailSpecialOffer();

private:
    PlayerPrefsManager& Prefs() const;
    void SetNodeText(const char* name, const std::string& text);
    void SendResource(bool source, const std::string& currency, int amount, const std::string& itemType,
                      const std::string& itemId);
    void Awake() override;
    void OnDestroy() override;
    EnemySpawner* Spawner() const;
    Routine LevelStartRoutine();
    Routine LevelPassedRoutine();
    Routine FightBossRoutine();
    void RewardForKill(int amount);
    void SendLevelProgression(GAProgressionStatus status);
    void SendLevelEnergyEvents();

    GameplayBaseTables tables_;
    bool registered_ = false;
};

}  // namespace bv
