#pragma once

#include "platform/Component.h"

namespace bv {

class Node;

// Remembers the container a tile holds.
class MergeTile : public Component {
  public:
    void AddContainer(Node* c) { container = c; }
    void RemoveContainer() { container = nullptr; }
    bool HasContainer() const { return container != nullptr; }
    Node* container = nullptr;
};

}  // namespace bv
