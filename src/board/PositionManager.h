#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardRecords.h"
#include "board/BoardSide.h"
#include "context/SceneBound.h"
#include "platform/Component.h"

namespace bv {

class GameCanvasUIManager;
class KeyedStore;
class UITower;

// Lock state of every merge and fire position: shows each position accordingly, unlocks fire
// positions as the levels go by and merge positions through the TowerSpot card, and switches between
// the trash bin and the creation button. The states and sprites are kept in the canvas manager's two
// board sides, so loading, saving and showing is one piece of code for both; the fields below are
// those sides' under the game's names.
class PositionManager : public Component, public SceneBound {
  public:
    explicit PositionManager(GameCanvasUIManager& canvas);

    std::map<int, PositionState>& mergePositionDic;
    std::map<int, PositionState>& firePositionDic;
    std::string& mergeNormalSprite;
    std::string& mergeLockSprite;
    std::string& fireNormalSprite;
    std::string& fireLockSprite;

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
    void SetMergeState(int index) { ShowState(merge_, index); }
    void SetFireState(int index) { ShowState(fire_, index); }
    // The switch behind GameManager::SetTrashActive.
    void SetTrashActive(bool active);

  private:
    void LoadPositionsState(KeyedStore& store);
    // Shows one position as its state says; a position without a state or a node is left alone.
    void ShowState(const BoardSide& side, int index);
    // Sets and shows one position's state; false when the side has no such position.
    bool ApplyState(BoardSide& side, int index, PositionState state);
    GameCanvasUIManager& canvas_;
    BoardSide& merge_;
    BoardSide& fire_;
};

}  // namespace bv
