#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "context/SceneBound.h"
#include "context/SessionState.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "session/GameplayBaseTables.h"
#include "types/LevelType.h"

namespace bv {

class Node;
struct AppContext;
struct SceneContext;
enum class GAProgressionStatus;

// The game in progress: currencies (through the wallet), booster multipliers, level numbering, the
// round's tower cost and kill reward, the paused and level-ended flags, and the level loop. Lives in
// the game scene, at the top of it: it calls the scene's other managers through the scene's context,
// and they call it back through its SessionState face.
class GameManager : public Component, public SessionState, public SceneBound {
  public:
    explicit GameManager(AppContext& app);
    ~GameManager() override;

    // Raised after every change of the gem / coin amount (the wallet's events).
    Event<>& GemAmountChangedEvent;
    Event<>& CoinAmountChangedEvent;

    std::vector<std::vector<int>>& towerSpawnerCostList;
    std::vector<std::vector<int>>& enemyKillingRewardList;
    std::vector<int>& numberOfLevelsInArea;
    int tempAreaNumber = 0;
    int sumOfPreviousAreaLevels = 0;
    bool& firstInit;
    bool fightBossButtonClicked = false;
    int numberOfLevelFail = 0;

    // --- properties with side effects ---
    void SetCurrentLevelNumber(int v);
    void SetCurrentArea(int a);
    void SetTowerSpawnerCost(int v);
    void SetSpeedMultiplier(float v);
    void SetEnergyMultiplier(int v);
    void SetAutoMerge(bool v);

    int TowerSpawnerLevel() const override;
    std::string GemAmountStr() const;
    std::string CoinAmountStr() const;
    std::string EnergyAmountStr() const;
    bool BossLevelFailed() const;
    void SetBossLevelFailed(bool v);

    // --- base tables ---
    void LoadGameplayBaseValues();
    void SaveGameplayBaseValues();
    void CalculateAreaNumber();
    void CalculateRoundNumber();
    int GetLevelCount(int areaNumber) const { return tables_.GetLevelCount(areaNumber); }

    static std::string NumberToDisplayText(double num);

    // The creation button: forwards to the tower manager.
    void CreateTower();
    // Shows the trash bin or the creation button (the rule is the position manager's).
    void SetTrashActive(bool active);
    void InitLevel();
    // Back from the background above level 15: energy for the time away, and the idle popup.
    void CheckForIdle();
    void ResumePlay(const Node* caller) override;
    void CheckIfCardIsUpgradable();

    // The first activation (after every scene manager exists) and the start (after all components
    // exist), in the order the game needs.
    void FirstActivation();
    void Start() override;

    // --- the level loop ---
    void LevelStart();
    void LevelPassed() override;
    void LevelFailed() override;
    void FightBoss();
    void RewardForKillingEnemy() override;
    void RewardForKillingBoss() override;
    void CheckIfNewAreaShouldOpen() override;
    void CleanMemory() override;
    void SpawnEnemies();
    void SaveProcess();
    void UpdageLevelNumbersUI();
    // The strip for a HUD of `boxCount` boxes (what UpdageLevelNumbersUI shows).
    LevelStrip BuildLevelStrip(int boxCount) const;
    std::string GetLevelBoxSprite(int levelNumber) const;
    void CheckForFightBossTutorial();
    void RateUsManager();
    void LevelFailSpecialOffer();
    // The internet probe: a GET of the page the setting INTERNET_PROBE_URL names. `callback` hears
    // (false, "") on a network or protocol failure, otherwise (true, the body).
    void CheckInternetAccess(std::function<void(bool reachable, const std::string& body)> callback);

  private:
    PlayerPrefsManager& Prefs() const;
    Routine LevelStartRoutine();
    Routine LevelPassedRoutine();
    Routine FightBossRoutine();
    Routine InternetProbeRoutine(std::function<void(bool, const std::string&)> callback);
    void RewardForKill(std::int64_t amount);
    void SendLevelProgression(GAProgressionStatus status);
    void SendLevelEnergyEvents();
    void Notify(const char* term);
    void PlayClip(bool high, const char* clip);

    AppContext& app_;
    GameplayBaseTables tables_;
    // A rating probe already on its way: the next level's start does not send another.
    bool rateUsProbeSent_ = false;
    // The probes on their way; the client outlives the scene, so they are cancelled when it goes.
    std::vector<std::uint64_t> probeRequests_;
};

}  // namespace bv
