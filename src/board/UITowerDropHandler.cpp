#include "board/UITowerDropHandler.h"

#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"
#include "board/TowerManager.h"
#include "board/UITower.h"
#include "context/SessionState.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

namespace {

constexpr double kSwapSeconds = 0.3;

}  // namespace

UITower* UITowerDropHandler::Item() const {
    return GameCanvasUIManager::TowerIn(&GetNode());
}

Node* UITowerDropHandler::TowerObject() const {
    UITower* t = Item();
    return t ? &t->GetNode() : nullptr;
}

void UITowerDropHandler::OnDrop(const PointerEvent& event) {
    World& world = GetWorld();
    SceneContext& scene = canvas_.Scene();
    TowerManager* manager = &scene.towers;
    SessionState* game = &scene.session;
    UITower* d = manager->DraggingTower.Get();
    if (!d) return;
    Node& target = GetNode();

    if (positionType == PositionType::Trash) {
        // The refund is the price of one new tower, whatever the tower's merge level.
        int refund = game->TowerSpawnerCost();
        game->AddEnergy(refund, false);
        game->GamePlaySourceEnergy += refund;
        d->GetNode().Destroy();
        manager->DraggingTower = TowerRef();
        scene.positions.SetTrashActive(false);
        // A tower thrown away hears no end of its drag.
        canvas_.TowerLetGo.Raise(event.position);
        canvas_.BoardChanged.Raise();
        return;
    }

    UITower* t = Item();
    // A tower in the middle of a merge takes nothing; the held one goes back where it came from.
    if (t && t->IsMerging) return;
    if (t && t->towerID == d->towerID && t->mergeLevel == d->mergeLevel) {
        manager->TowerMerger(*t, *d);
        return;
    }
    bool toFire = positionType == PositionType::Fire;
    d->GetNode().SetParent(target);
    d->GetNode().SetLocalPosition({0, 0});
    d->doFire = toFire;
    if (!toFire) manager->AutoMerger(*d, false);
    canvas_.BoardChanged.Raise();
    if (!t) return;

    // Swap: the tower that was here walks over to where the held one came from. It belongs to that
    // place from now on, so nothing else can be put there while it walks.
    Node* start = manager->DraggingTowerStartParent;
    bool startIsFire = canvas_.IsFirePosition(start);
    t->doFire = startIsFire;
    t->ScaleDown();
    if (!start || start->IsDestroyed()) return;
    t->GetNode().SetParent(*start, true);
    TowerRef moved = t->Ref();
    GameCanvasUIManager* canvas = &canvas_;
    world.Tweening()
        .MoveTo(t->GetNode(), start->WorldPosition(), kSwapSeconds)
        .OnComplete([moved, start, startIsFire, manager, canvas] {
            UITower* tower = moved.Get();
            if (!tower || start->IsDestroyed() || tower->GetNode().Parent() != start) return;
            tower->GetNode().SetLocalPosition({0, 0});
            if (!startIsFire) manager->AutoMerger(*tower, false);
            canvas->BoardChanged.Raise();
        });
}

}  // namespace bv
