/*
 * On a drop, moves the object recorded by TowerDragHandler under this node, unless the node
 * already has a child.
 */
#include "board/TowerDropHandler.h"

#include "board/TowerDragHandler.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

Node* TowerDropHandler::Item() const {
    // Destroyed children can still be in the list, so they are passed over.
    for (auto& c : GetNode().Children())
        if (!c->IsDestroyed()) return c.get();
    return nullptr;
}

void TowerDropHandler::OnDrop(const PointerEvent&) {
    Log& log = GetWorld().log;
    log.Info("Drop1: " + GetNode().name);
    if (Item()) log.Info("Has Child");
    if (Item()) return;
    log.Info("Drop");
    Node* dragged = TowerDragHandler::SharedState(GetWorld()).selectedObject;
    // The node itself may be the dragged object, and it cannot become its own parent.
    if (dragged && !dragged->IsDestroyed() && dragged != &GetNode()) dragged->SetParent(GetNode());
}

}  // namespace bv
