/*
 * Runs the pointing hand through an endless cycle of press, travel, release and return.
 * GestureLoop keeps the time and sets isMoving; Update does the travelling and, on arrival, sets
 * releasing_, which the loop waits for before it goes on.
 */
#include "tutorial/HandMove.h"

#include <algorithm>
#include <cmath>

#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

void HandMove::Awake() {
    startPosition = targetPosition = GetNode().WorldPosition();
    PlayTapDownAnimation();
}

void HandMove::Start() {
    gesture_ = StartRoutine(GestureLoop());
}

void HandMove::ResetPosition() {
    GetNode().SetWorldPosition(startPosition);
}

void HandMove::PlayTapDownAnimation() {
    if (Node& n = GetNode(); n.animator) n.animator->SetTrigger("TapDown");
}

void HandMove::Restart() {
    ResetPosition();
    isMoving = false;
    // A flag left set from the old gesture would let the new loop skip its wait for the arrival.
    releasing_ = false;
    PlayTapDownAnimation();
    if (HasWorld()) {
        // The old loop has to stop first, or two loops would switch the same flags.
        StopRoutine(gesture_);
        gesture_ = StartRoutine(GestureLoop());
    }
}

void HandMove::Face(bool mirrored, bool turned) {
    GetNode().SetLocalScale({mirrored || turned ? -1.0f : 1.0f, turned ? -1.0f : 1.0f});
}

void HandMove::Update() {
    Node& node = GetNode();
    const Vec2 at = node.WorldPosition();
    const float d = Distance(at, targetPosition);
    if (d > 0.1f && isMoving) {
        const Vec2 dir = (targetPosition - at) * (1.0f / d);
        const float dt = static_cast<float>(TicksToSeconds(GetWorld().FrameTicks()));
        // speed × distance per second while far away, speed per second over the last unit
        const float step = std::min(d, speed * std::max(d, 1.0f) * dt);
        // With speed 10 and a frame of 0.02 s, a distance of 5 gives a step of 1, and 0.5 gives
        // 0.2. The step is capped at the distance, so the hand cannot overshoot.
        node.SetWorldPosition(at + dir * step);
    } else if (isMoving && !releasing_) {
        // Lets "TapUp" fire once per gesture, although this branch is reached again each frame
        // until the loop clears isMoving.
        releasing_ = true;
        if (node.animator) node.animator->SetTrigger("TapUp");
    }
}

Routine HandMove::GestureLoop() {
    for (;;) {
        // pressed at the start
        co_await Wait(kPressSeconds);
        SetMovingToTrue();
        while (!releasing_) co_await NextFrame();
        // released at the target
        co_await Wait(kReleaseSeconds);
        SetMovingToFalse();
        releasing_ = false;
        ResetPosition();
        PlayTapDownAnimation();
    }
}

}  // namespace bv
