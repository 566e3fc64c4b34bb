#pragma once

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Pointer.h"

namespace bv {

class Node;
class UITower;
struct SceneContext;

// On every tower: pick up on press, follow the pointer while dragged, and put the tower back when no
// target took it. The tower held and its start position are shared (TowerManager::DraggingTower).
class UITowerDragHandler : public Component, public PointerHandler {
  public:
    explicit UITowerDragHandler(SceneContext& scene) : scene_(scene) {}
    // A tower shown outside the board: pressing plays its attack and it cannot be dragged.
    bool demo = false;
    Vec2 startPosition;
    float distance = 0;
    Node* dragLayer = nullptr;
    bool startDragging = false;

    void Start() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

  private:
    UITower* Tower() const;
    SceneContext& scene_;
};

}  // namespace bv
