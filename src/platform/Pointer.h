#pragma once

#include "platform/Geometry.h"

namespace bv {

class Node;

struct PointerEvent {
    Vec2 position;       // where the pointer is now, world units
    Vec2 pressPosition;  // where it went down
    Node* pressed = nullptr;  // node that received the press
    Node* dragged = nullptr;  // node that received the begin-drag
    bool dragging = false;
};

// Implemented by components that take pointer input on their node. Events go to the front-most node
// under the pointer that has a handler (or to its nearest ancestor that has one). A plain button
// (no handler of its own) hands its drags to the nearest handler above it: a list scrolls when the
// finger starts on one of its buttons.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    // The pointer went down on this node, or on a plain button below it whose drags come here.
    virtual void OnInitializePotentialDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

// Implemented by components of drop targets; called before the dragged node's OnEndDrag.
class DropHandler {
public:
    virtual ~DropHandler() = default;
    virtual void OnDrop(const PointerEvent&) {}
};

}  // namespace bv
