#pragma once

#include "platform/Node.h"

namespace bv {

// A firing component finds the parts of its tower on its own object first, otherwise on the object
// that contains it (a muzzle or a child part of the tower).
template <class T>
T* FindTowerPart(const Node& node) {
    if (T* own = node.GetComponent<T>()) return own;
    return node.Parent() ? node.Parent()->GetComponent<T>() : nullptr;
}

inline AnimatorPart* FindTowerAnimator(Node& node) {
    if (node.animator) return &*node.animator;
    Node* parent = node.Parent();
    return parent && parent->animator ? &*parent->animator : nullptr;
}

}  // namespace bv
