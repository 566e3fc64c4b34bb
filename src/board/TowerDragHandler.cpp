#include "board/TowerDragHandler.h"

#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

namespace {

// Holds the shared record on the scene's root, so it lives and dies with the scene.
class TowerDragShared : public Component {
  public:
    TowerDragHandler::Shared state;
};

}  // namespace

TowerDragHandler::Shared& TowerDragHandler::SharedState(World& world) {
    Node& scene = world.SceneRoot();
    auto* holder = scene.GetComponent<TowerDragShared>();
    if (!holder) holder = &scene.AddComponent<TowerDragShared>();
    return holder->state;
}

void TowerDragHandler::OnBeginDrag(const PointerEvent&) {
    Node& node = GetNode();
    Shared& s = SharedState(GetWorld());
    s.selectedObject = &node;
    s.startPosition = node.WorldPosition();
    s.startParent = node.Parent();
    s.distance = Distance(node.WorldPosition(), GetWorld().MainCamera().position);
    node.raycastTarget = false;
}

void TowerDragHandler::OnDrag(const PointerEvent& event) {
    GetNode().SetWorldPosition(event.position);
}

void TowerDragHandler::OnEndDrag(const PointerEvent&) {
    GetNode().raycastTarget = true;
}

void TowerDragHandler::OnDestroy() {
    // Only an existing record is cleaned: the scene may be going away itself.
    if (!HasWorld()) return;
    Node& scene = GetWorld().SceneRoot();
    if (scene.IsDestroyed()) return;
    if (auto* holder = scene.GetComponent<TowerDragShared>();
        holder && holder->state.selectedObject == &GetNode())
        holder->state.selectedObject = nullptr;
}

}  // namespace bv
