#pragma once

#include <cstdint>

#include "platform/Routine.h"

namespace bv {

class Node;
class World;

// Behaviour attached to a node. The world calls Awake when the node joins it, Start before the first
// Update, then Update / LateUpdate every frame and FixedUpdate every physics step, and OnDestroy
// when the node is removed. Routines started here stop when the component goes.
//
// A level has a few hundred components and only a handful walk or fly every step, so the world
// stops calling a component for a phase it has no work in: the base Update, LateUpdate and
// FixedUpdate do nothing but note that. They are private, so an override cannot call them (and
// cannot lose its own calls that way); override them as usual, public or private.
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
    virtual void OnDestroy() {}

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    bool enabled = true;

  private:
    friend class Node;
    friend class World;

    static constexpr std::uint8_t kFixedPhase = 1;
    static constexpr std::uint8_t kUpdatePhase = 2;
    static constexpr std::uint8_t kLatePhase = 4;

    virtual void Update() { unusedPhases_ |= kUpdatePhase; }
    virtual void LateUpdate() { unusedPhases_ |= kLatePhase; }
    virtual void FixedUpdate() { unusedPhases_ |= kFixedPhase; }

    void Bind(Node* node);
    Node* node_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    std::uint8_t unusedPhases_ = 0;  // phases whose base version ran
    // Most components never start a routine; those that did not have none to stop when they go
    // (stopping by owner looks at every running routine).
    bool startedRoutines_ = false;
};

}  // namespace bv
