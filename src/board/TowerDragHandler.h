#pragma once

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Pointer.h"

namespace bv {

class Node;

// The plain drag of the simple pair: the object follows the pointer and a TowerDropHandler takes it.
// What is dragged and where it came from are shared by all of them in a scene.
class TowerDragHandler : public Component, public PointerHandler {
  public:
    struct Shared {
        Node* selectedObject = nullptr;
        Vec2 startPosition;
        Node* startParent = nullptr;
        float distance = 0;
    };
    // The scene's shared record (made on first use, it goes with the scene).
    static Shared& SharedState(World& world);

    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    void OnDestroy() override;
};

}  // namespace bv
