#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "board/AttackValues.h"
#include "board/BoardRecords.h"
#include "board/MergeLevelDamages.h"
#include "board/OrderedMap.h"
#include "board/TowerTemplates.h"
#include "board/TowerTiers.h"
#include "board/UITower.h"
#include "context/SceneBound.h"
#include "platform/Component.h"
#include "types/CardTypes.h"
#include "types/TowerTypes.h"

namespace bv {

class GameCanvasUIManager;
class Node;
class SessionState;
struct AppContext;

// The tower board: which tier of each race is active, the tower templates, the attack values and the
// merge-level arrays, creating, merging and refreshing towers, and saving the board.
//
// This class is the front the game calls, with the game's names; the work sits in smaller rooms.
// What is plain state with rules of its own and needs no scene is a small class owned here or free
// functions called from here: the tier states and their save (TowerTiers), the merge-level arrays
// (MergeLevelDamages) and the board's save format (BoardSave). The fields under the game's names
// (AllTowersState, AllImpactDamages, ...) are references into those rooms, so callers read and
// write them as before. Creating, merging, auto-merge and the refresh on resume run routines and
// tweens owned by this component and reach across the whole scene, so they stay members, in their
// own file (TowerManagerMerge.cpp).
class TowerManager : public Component, public SceneBound {
  public:
    explicit TowerManager(AppContext& app) : app_(app) {}

    using TierStates = TowerTiers::TierStates;

    // The catalogue of the twenty kinds, read when the manager wakes.
    TowerTemplates templates;
    AttackValues attackValues;

  private:
    // Declared before the fields that name their parts.
    TowerTiers tiers_{templates};
    MergeLevelDamages damages_;

  public:
    // --- catalogue and active tiers ---
    OrderedMap<TowerRace, TierStates>& AllTowersState = tiers_.states;
    OrderedMap<TowerRace, const TowerTemplate*>& ActiveTowerTemplates = tiers_.activeTemplates;
    OrderedMap<TowerRace, TowerRace>& ReplaceRaceMap = tiers_.replaceRaceMap;

    static CardName GetCardName(TowerRace race, TowerType type);
    static std::optional<TowerRace> GetTowerRace(CardName card);
    bool IsActiveRace(TowerRace race) const { return tiers_.IsActiveRace(race); }
    bool IsTowerActive(TowerRace race, TowerType type) const { return tiers_.IsTowerActive(race, type); }
    bool IsAllTowersInactive(TowerRace race) const { return !IsActiveRace(race); }
    // One entry per active race, in the stored order.
    OrderedMap<TowerRace, TowerType> GetActiveTowers() const { return tiers_.ActiveTowers(); }
    const TowerTemplate* GetActiveTower(TowerRace race) const { return tiers_.ActiveTower(race); }
    // Coin when the race has no active tier.
    CardName GetActiveTowerCardName(TowerRace race) const { return tiers_.ActiveCardName(race); }
    void ChangeActiveTower(TowerRace race, TowerType towerType);
    void ChangeActiveTower(TowerRace oldRace, TowerRace newRace, TowerType newTowerType);
    void InitTowerTemplates() { tiers_.InitTemplates(); }
    void InitReplaceRaceMap() { tiers_.InitReplaceRaceMap(); }
    void SaveTowersState();
    void LoadTowersState();

    // --- attack values and merge-level arrays ---
    std::map<TowerRace, MergeLevelArray>& AllImpactDamages = damages_.impact;
    std::map<TowerRace, MergeLevelArray>& AllDamagesOverTime = damages_.overTime;

    void InitAttackValues();
    void InitDamageValues();
    // Merge-level values of a race. Past level 999 the arrays' growth goes on (× 1.5 a level) and
    // saturates at the largest finite double, so merging has no cap.
    bool HasImpactDamageArray(TowerRace race) const { return damages_.HasImpact(race); }
    bool HasDamageOverTimeArray(TowerRace race) const { return damages_.HasOverTime(race); }
    double ImpactDamageAt(TowerRace race, int mergeLevel) const {
        return damages_.ImpactAt(race, mergeLevel);
    }
    double DamageOverTimeAt(TowerRace race, int mergeLevel) const {
        return damages_.OverTimeAt(race, mergeLevel);
    }
    static double MergeLevelValue(const MergeLevelArray& array, int mergeLevel) {
        return MergeLevelDamages::ValueAt(array, mergeLevel);
    }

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
    GameCanvasUIManager& Canvas() const;
    SessionState& Game() const;
    void PlaySound(const char* clip);
    AppContext& app_;
};

}  // namespace bv
