#pragma once

#include "platform/Routine.h"

namespace bv {

class Node;
class World;

// Behaviour attached to a node. The world calls Awake when the node joins it, Start before the first
// Update, then Update / LateUpdate every frame and FixedUpdate every physics step, and OnDestroy
// when the node is removed. Routines started here stop when the component goes.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Node& GetNode() const { return *node_; }
    // Valid once the node belongs to a world (from Awake on).
    World& GetWorld() const;
    bool HasWorld() const;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    bool enabled = true;

private:
    friend class Node;
    friend class World;
    void Bind(Node* node);
    Node* node_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

}  // namespace bv
