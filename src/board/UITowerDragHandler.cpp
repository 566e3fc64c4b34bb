#include "board/UITowerDragHandler.h"

#include "board/GameCanvasUIManager.h"
#include "board/IFire.h"
#include "board/TowerManager.h"
#include "board/UITower.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "session/GameManager.h"

namespace bv {

namespace {

bool IsFirePosition(World& world, const Node* position) {
    auto* canvas = world.Get<GameCanvasUIManager>();
    return canvas && canvas->IsFirePosition(position);
}

void SetTrash(World& world, bool active) {
    if (auto* game = world.Get<GameManager>()) game->SetTrashActive(active);
}

}  // namespace

UITower* UITowerDragHandler::Tower() const {
    return GetNode().GetComponent<UITower>();
}

void UITowerDragHandler::Start() {
    if (demo) return;
    if (auto* canvas = GetWorld().Get<GameCanvasUIManager>()) dragLayer = canvas->dragLayer;
}

void UITowerDragHandler::OnPointerDown(const PointerEvent&) {
    Node& node = GetNode();
    if (demo) {
        if (node.animator) node.animator->SetTrigger("Attack");
        return;
    }
    auto* manager = GetWorld().Get<TowerManager>();
    UITower* tower = Tower();
    if (!manager || !tower) return;
    manager->DraggingTower = tower->Ref();
    startPosition = node.WorldPosition();
    manager->DraggingTowerStartParent = node.Parent();
    tower->doFire = false;
    if (auto* fire = node.GetComponent<IFire>()) fire->ClearEnemiesQ();
    tower->ScaleUp();
    SetTrash(GetWorld(), true);
}

void UITowerDragHandler::OnBeginDrag(const PointerEvent&) {
    if (demo) return;
    Node& node = GetNode();
    // A tower picked up in the frame it was made has not started yet.
    if (!dragLayer)
        if (auto* canvas = GetWorld().Get<GameCanvasUIManager>()) dragLayer = canvas->dragLayer;
    distance = Distance(node.WorldPosition(), GetWorld().MainCamera().position);
    // Off the hit test, so the position under the pointer receives the drop.
    node.raycastTarget = false;
    if (dragLayer) node.SetParent(*dragLayer, true);
}

void UITowerDragHandler::OnDrag(const PointerEvent& event) {
    if (demo) return;
    startDragging = true;
    GetNode().SetWorldPosition(event.position);
}

void UITowerDragHandler::OnEndDrag(const PointerEvent&) {
    if (demo) return;
    World& world = GetWorld();
    SetTrash(world, false);
    Node& node = GetNode();
    UITower* tower = Tower();
    auto* manager = world.Get<TowerManager>();
    // A merging tower stays off the hit test until the merge is over.
    if (!tower || !tower->IsMerging) node.raycastTarget = true;
    if (!manager || !tower || !manager->DraggingTower) return;
    UITower* d = manager->DraggingTower.Get();
    if (d->IsMerging) {
        d->ScaleDown();
        return;
    }
    Node* start = manager->DraggingTowerStartParent;
    if (dragLayer && node.Parent() == dragLayer && start && !start->IsDestroyed()) {
        node.SetParent(*start);
        node.SetWorldPosition(startPosition);
        tower->doFire = IsFirePosition(world, start);
    }
    tower->ScaleDown();
    manager->DraggingTower = TowerRef();
}

void UITowerDragHandler::OnPointerUp(const PointerEvent&) {
    if (demo) return;
    if (!startDragging) {
        World& world = GetWorld();
        SetTrash(world, false);
        auto* manager = world.Get<TowerManager>();
        if (manager)
            if (UITower* held = manager->DraggingTower.Get()) {
                held->doFire = IsFirePosition(world, manager->DraggingTowerStartParent);
                held->ScaleDown();
            }
    }
    startDragging = false;
}

}  // namespace bv
