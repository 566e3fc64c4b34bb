#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "types/TowerTypes.h"

namespace bv {

class Node;
class TowerGeneral;
class UITower;

// A reference to a tower that reads as none once the tower has been removed from the game (merged
// away, thrown away, replaced), also after its node has been freed.
class TowerRef {
  public:
    TowerRef() = default;
    explicit TowerRef(UITower* tower);
    UITower* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const UITower* tower) const { return Get() == tower; }

  private:
    UITower* tower_ = nullptr;
    std::weak_ptr<int> alive_;
};

// The tower on the board: its merge level and level badge, whether it may fire, and its scale rules.
class UITower final : public Component {
  public:
    // Scale of a tower in a fire position or merging, and the extra factor while it is held.
    static constexpr float TowerFireScaleConst = 1.2f;
    static constexpr float TowerDragScaleConst = 1.4f;

    Node* levelText = nullptr;
    TowerRace towerRace = TowerRace::SingleTarget;
    int towerName = 0;
    // Two towers merge only when their ids are equal (the same kind).
    int towerID = 0;
    Vec2 OriginalScale{1, 1};
    bool IsMerging = false;
    bool doFire = false;
    int mergeLevel = 1;
    bool isScaled = false;
    TowerGeneral* itower = nullptr;

    int MergeLevel() const { return mergeLevel; }
    // Stores the level, shows it on the badge and lets the kind recompute its values.
    void SetMergeLevel(int level);
    void MergeLevelUp() { SetMergeLevel(mergeLevel + 1); }
    void ScaleUp();
    void ScaleDown();
    void InitializedInFirePosition();

    TowerRef Ref() { return TowerRef(this); }

    void Awake() override;

  private:
    friend class TowerRef;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace bv
