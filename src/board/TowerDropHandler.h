#pragma once

#include "platform/Component.h"
#include "platform/Pointer.h"

namespace bv {

class Node;

// The drop side of the simple pair: takes the dragged object when it holds nothing yet.
class TowerDropHandler : public Component, public DropHandler {
  public:
    // Its first content, or none.
    Node* Item() const;
    void OnDrop(const PointerEvent& event) override;
};

}  // namespace bv
