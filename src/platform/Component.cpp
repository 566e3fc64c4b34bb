/*
 * Ties a component to its node's world: binding registers it there, its routines run there under
 * its ownership, and destruction ends both.
 */
#include "platform/Component.h"

#include <stdexcept>

#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

Component::~Component() {
    if (node_ && node_->GetWorld()) {
        node_->GetWorld()->UnregisterComponent(this);
        // The world holds the routines by owner pointer, which would dangle if they outlived the
        // component.
        if (startedRoutines_) node_->GetWorld()->Routines().StopAllOwnedBy(this);
    }
}

void Component::Bind(Node* node) {
    node_ = node;
    if (node->GetWorld()) node->GetWorld()->RegisterComponent(this);
}

World& Component::GetWorld() const {
    if (!node_ || !node_->GetWorld()) throw std::logic_error("component used outside a world");
    return *node_->GetWorld();
}

bool Component::HasWorld() const {
    return node_ && node_->GetWorld();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    startedRoutines_ = true;
    return GetWorld().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle && HasWorld()) GetWorld().Routines().Stop(handle);
    // Cleared even when there is no world, so stopping twice with the same handle does nothing the
    // second time.
    handle = {};
}

void Component::StopAllRoutines() {
    if (startedRoutines_ && HasWorld()) GetWorld().Routines().StopAllOwnedBy(this);
}

}  // namespace bv
