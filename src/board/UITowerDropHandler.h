#pragma once

#include "platform/Component.h"
#include "platform/Pointer.h"
#include "types/TowerTypes.h"

namespace bv {

class GameCanvasUIManager;
class Node;
class UITower;

// On every merge and fire position and on the trash bin: takes a dropped tower and moves, merges,
// swaps or throws it away.
class UITowerDropHandler : public Component, public DropHandler {
  public:
    explicit UITowerDropHandler(GameCanvasUIManager& canvas) : canvas_(canvas) {}
    PositionType positionType = PositionType::Merge;
    int index = -1;

    UITower* Item() const;
    Node* TowerObject() const;

    void OnDrop(const PointerEvent& event) override;

  private:
    GameCanvasUIManager& canvas_;
};

}  // namespace bv
