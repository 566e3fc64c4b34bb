/*
 * Carries a tower through one press: pointer down records it in the shared TowerManager, begin
 * drag lifts it to the drag layer, drag moves it, and end drag or pointer up settles it. The
 * node's parent tells whether a drop took it, since a drop target gives it a new one. Demo towers
 * only play their attack trigger.
 */
#include "board/UITowerDragHandler.h"

#include "board/GameCanvasUIManager.h"
#include "board/IFire.h"
#include "board/PositionManager.h"
#include "board/TowerManager.h"
#include "board/UITower.h"
#include "context/SceneContext.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

UITower* UITowerDragHandler::Tower() const {
    return GetNode().GetComponent<UITower>();
}

void UITowerDragHandler::Start() {
    if (demo) return;
    dragLayer = scene_.canvas.dragLayer;
}

void UITowerDragHandler::OnPointerDown(const PointerEvent&) {
    Node& node = GetNode();
    if (demo) {
        if (node.animator) node.animator->SetTrigger("Attack");
        return;
    }
    TowerManager* manager = &scene_.towers;
    UITower* tower = Tower();
    if (!tower) return;
    manager->DraggingTower = tower->Ref();
    startPosition = node.WorldPosition();
    manager->DraggingTowerStartParent = node.Parent();
    // A held tower must not fire. The flag is set again by the drop target, or from the start
    // parent when the tower goes back.
    tower->doFire = false;
    if (auto* fire = node.GetComponent<IFire>()) fire->ClearEnemiesQ();
    tower->ScaleUp();
    scene_.positions.SetTrashActive(true);
    scene_.canvas.TowerPicked.Raise(*tower);
}

void UITowerDragHandler::OnBeginDrag(const PointerEvent&) {
    if (demo) return;
    Node& node = GetNode();
    // A tower picked up in the frame it was made has not started yet.
    if (!dragLayer) dragLayer = scene_.canvas.dragLayer;
    distance = Distance(node.WorldPosition(), GetWorld().MainCamera().position);
    // Off the hit test, so the position under the pointer receives the drop.
    node.raycastTarget = false;
    if (dragLayer) node.SetParent(*dragLayer, true);
}

void UITowerDragHandler::OnDrag(const PointerEvent& event) {
    if (demo) return;
    startDragging = true;
    GetNode().SetWorldPosition(event.position);
    scene_.canvas.HeldTowerMoved.Raise(event.position);
}

void UITowerDragHandler::OnEndDrag(const PointerEvent& event) {
    if (demo) return;
    scene_.canvas.TowerLetGo.Raise(event.position);
    scene_.positions.SetTrashActive(false);
    Node& node = GetNode();
    UITower* tower = Tower();
    TowerManager* manager = &scene_.towers;
    // A merging tower stays off the hit test until the merge is over.
    if (!tower || !tower->IsMerging) node.raycastTarget = true;
    // The trash clears DraggingTower and destroys the tower, so after such a drop there is nothing
    // to put back.
    if (!tower || !manager->DraggingTower) return;
    UITower* d = manager->DraggingTower.Get();
    if (d->IsMerging) {
        d->ScaleDown();
        return;
    }
    Node* start = manager->DraggingTowerStartParent;
    // Still being on the drag layer means that no position took the tower.
    if (dragLayer && node.Parent() == dragLayer && start && !start->IsDestroyed()) {
        node.SetParent(*start);
        node.SetWorldPosition(startPosition);
        // Set before ScaleDown, which picks the fire scale or the plain one from this flag.
        tower->doFire = scene_.canvas.IsFirePosition(start);
        scene_.canvas.BoardChanged.Raise();
    }
    tower->ScaleDown();
    manager->DraggingTower = TowerRef();
}

void UITowerDragHandler::OnPointerUp(const PointerEvent& event) {
    if (demo) return;
    // A press that never moved the tower is settled here; after a real drag OnEndDrag does this
    // work.
    if (!startDragging) {
        scene_.canvas.TowerLetGo.Raise(event.position);
        scene_.positions.SetTrashActive(false);
        TowerManager& manager = scene_.towers;
        if (UITower* held = manager.DraggingTower.Get()) {
            held->doFire = scene_.canvas.IsFirePosition(manager.DraggingTowerStartParent);
            held->ScaleDown();
        }
    }
    startDragging = false;
}

}  // namespace bv
