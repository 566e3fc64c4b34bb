#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardRecords.h"
#include "context/SceneBound.h"
#include "platform/Component.h"

namespace bv {

class GameCanvasUIManager;
class KeyedStore;
class UITower;

// Lock state of every merge and fire position: shows each position accordingly, unlocks fire
// positions as the levels go by and merge positions through the TowerSpot card, and switches between
// the trash bin and the creation button.
class PositionManager : public Component, public SceneBound {
  public:
    std::map<int, PositionState> mergePositionDic;
    std::map<int, PositionState> firePositionDic;
    std::string mergeNormalSprite = "slot/merge";
    std::string mergeLockSprite = "slot/locked";
    std::string fireNormalSprite = "slot/fire";
    std::string fireLockSprite = "slot/locked";

    // Merge positions 0..8 are open on a new board.
    static constexpr int kFirstLockedMergePosition = 9;
    struct UnlockStep {
        int firstLevel;
        std::vector<int> firePositions;
    };
    // One step at most is applied per level start; fire position 0 is the tutorial's, 5 never opens.
    static const std::vector<UnlockStep>& FireUnlockSchedule();

    void Init();
    void InitLevelStart();
    void UnlockNextMergePosition();
    void ChangeMergeState(int index, PositionState state);
    void ChangeFireState(const std::vector<int>& indexes, PositionState state);
    // True when no merge position is visible, unlocked and empty.
    bool IsMergePositionsFull() const;
    bool IsMergePositionAvailable(int index) const;
    // Towers for the tutorial's pointer; outputs are left unchanged when it returns false.
    bool GetTwoTowers(int& mergeLevel, UITower*& from, UITower*& to, bool shouldFindTwoTowers) const;
    void SavePositionsState();
    void SetMergeState(int index);
    void SetFireState(int index);
    // The switch behind GameManager::SetTrashActive.
    void SetTrashActive(bool active);

  private:
    void LoadPositionsState(KeyedStore& store, int mergeCount, int fireCount);
    GameCanvasUIManager* Canvas() const;
};

}  // namespace bv
