#include "economy_ui/CollectableMove.h"

#include <cmath>

#include "platform/Node.h"
#include "platform/Time.h"

namespace bv {

bool CollectableMove::TouchesReceiver() const {
    const Node& n = GetNode();
    const Vec2 at = n.WorldPosition(), scale = n.WorldScale();
    const float hw = n.size.x * std::abs(scale.x) / 2, hh = n.size.y * std::abs(scale.y) / 2;
    return std::abs(at.x - receiverCentre.x) <= hw + receiverHalfSize.x &&
           std::abs(at.y - receiverCentre.y) <= hh + receiverHalfSize.y;
}

void CollectableMove::FixedUpdate() {
    if (arrived_) return;
    Node& n = GetNode();
    if (!TouchesReceiver()) {
        const Vec2 at = n.WorldPosition();
        const Vec2 toTarget = targetPosition - at;
        const float distance = toTarget.Length();
        if (distance > 0) velocity_ = velocity_ + toTarget * (speed * kPhysicsStepSeconds / distance);
        const Vec2 step = velocity_ * kPhysicsStepSeconds;
        // Fast near the end, it could jump over a small receiver between two steps: a step that
        // would pass the target stops on it.
        n.SetWorldPosition(step.Length() >= distance ? targetPosition : at + step);
        if (!TouchesReceiver()) return;
    }
    arrived_ = true;
    enabled = false;
    if (onArrived) onArrived(*this);
}

}  // namespace bv
