#pragma once

#include "board/TowerTypes.h"
#include "platform/Component.h"
#include "platform/Pointer.h"

namespace bv {

class Node;
class UITower;

// On every merge and fire position and on the trash bin: takes a dropped tower and moves, merges,
// swaps or throws it away.
class UITowerDropHandler : public Component, public DropHandler {
  public:
    PositionType positionType = PositionType::Merge;
    int index = -1;

    UITower* Item() const;
    Node* TowerObject() const;

    void OnDrop(const PointerEvent& event) override;
};

}  // namespace bv
