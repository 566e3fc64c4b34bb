#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "board/AttackValues.h"
#include "board/BoardRecords.h"
#include "board/OrderedMap.h"
#include "board/TowerTemplates.h"
#include "board/UITower.h"
#include "context/SceneBound.h"
#include "platform/Component.h"
#include "types/CardTypes.h"
#include "types/TowerTypes.h"

namespace bv {

class GameCanvasUIManager;
class KeyedStore;
class Node;
class SessionState;
struct AppContext;

// Merge levels 0..999 have an entry; index 0 is no level.
inline constexpr std::size_t kMergeLevelArraySize = 1000;
using MergeLevelArray = std::array<double, kMergeLevelArraySize>;

// The tower board: which tier of each race is active, the tower templates, the attack values and the
// merge-level arrays, creating, merging and refreshing towers, and saving the board.
class TowerManager : public Component, public SceneBound {
  public:
    explicit TowerManager(AppContext& app) : app_(app) {}

    using TierStates = OrderedMap<TowerType, TowerState>;

    // --- catalogue and active tiers ---
    OrderedMap<TowerRace, TierStates> AllTowersState;
    OrderedMap<TowerRace, const TowerTemplate*> ActiveTowerTemplates;
    OrderedMap<TowerRace, TowerRace> ReplaceRaceMap;
    TowerTemplates templates;

    static CardName GetCardName(TowerRace race, TowerType type);
    static std::optional<TowerRace> GetTowerRace(CardName card);
    bool IsActiveRace(TowerRace race) const;
    bool IsTowerActive(TowerRace race, TowerType type) const;
    bool IsAllTowersInactive(TowerRace race) const { return !IsActiveRace(race); }
    // One entry per active race, in the stored order.
    OrderedMap<TowerRace, TowerType> GetActiveTowers() const;
    const TowerTemplate* GetActiveTower(TowerRace race) const;
    // Coin when the race has no active tier.
    CardName GetActiveTowerCardName(TowerRace race) const;
    void ChangeActiveTower(TowerRace race, TowerType towerType);
    void ChangeActiveTower(TowerRace oldRace, TowerRace newRace, TowerType newTowerType);
    void InitTowerTemplates();
    void InitReplaceRaceMap();
    void SaveTowersState();
    void LoadTowersState();

    // --- attack values ---
    AttackValues attackValues;
    std::map<TowerRace, MergeLevelArray> AllImpactDamages;
    std::map<TowerRace, MergeLevelArray> AllDamagesOverTime;

    void InitAttackValues();
    void InitDamageValues();
    // Merge-level values of a race. Past level 999 the arrays' growth goes on (× 1.5 a level) and
    // saturates at the largest finite double, so merging has no cap.
    bool HasImpactDamageArray(TowerRace race) const { return AllImpactDamages.count(race) != 0; }
    bool HasDamageOverTimeArray(TowerRace race) const { return AllDamagesOverTime.count(race) != 0; }
    double ImpactDamageAt(TowerRace race, int mergeLevel) const;
    double DamageOverTimeAt(TowerRace race, int mergeLevel) const;
    static double MergeLevelValue(const MergeLevelArray& array, int mergeLevel);

    int GetPower(CardName card) const;
    int GetPower(CardName card, int upgradeLevel) const { return attackValues.GetPower(card, upgradeLevel); }
    void ComputeTowerDamage(CardName card);
    double GetPowerOfTowersInFirePosition() const;

    // --- creation, merging, refresh, saving ---
    bool isMerging = false;
    int refreshCounter = 0;
    std::map<int, TowerPositionState> lastTowerMergePositionsDic;
    std::map<int, TowerPositionState> lastTowerFirePositionsDic;

    // The tower held by the player and where it came from (shared by all towers' drag handlers).
    TowerRef DraggingTower;
    Node* DraggingTowerStartParent = nullptr;

    // Fits a new tower node with its kind and firing components; the combat side sets it. Whatever it
    // does, a tower without a TowerGeneral then gets the plain one.
    std::function<void(Node& tower, const TowerTemplate& kind, SceneContext& scene)> equipTower;

    void Init();
    void CreateTower();
    // template null: a random active race.
    UITower* TowerInstantiator(Node& position, int mergeLevel, const TowerTemplate* kind, bool firePosition,
                               bool doScaleAnimation, bool autoMerge);
    void TowerMerger(UITower& fixedTower, UITower& draggingTower);
    void AutoMerger(UITower& newTower, bool fastMerge);
    void InitAutoMerge() {}
    int NumberOfMergedHeros() const;
    void ReplaceTowersWithActiveOnesAndUpgradeMergeLevel();
    void SaveTowersPosition();
    void LoadTowersPosition();

    void Awake() override;

  private:
    Routine AutoMergeRoutine(TowerRef newTower, bool fastMerge);
    Routine RefreshRoutine(Node* position, TowerRef tower, bool shouldReplace, bool shouldUpgrade);
    void LoadBoardSide(KeyedStore& store, const char* key, const std::vector<Node*>& positions, bool fire);
    GameCanvasUIManager* Canvas() const;
    SessionState* Game() const;
    AttackValues::Growth DamageGrowth() const;
    void PlaySound(const char* clip);
    AppContext& app_;
};

}  // namespace bv
