#pragma once

#include "platform/Component.h"
#include "platform/Geometry.h"

namespace bv {

// The tutorial's pointing hand. It presses at its start ("TapDown"), travels to its target while
// `isMoving`, releases there ("TapUp"), comes back and presses again; for a tap both points are the
// same, so it only presses and releases. The gesture's timing (what the hand's animation does
// between its events) is the loop in GestureLoop.
class HandMove : public Component {
  public:
    Vec2 startPosition;
    Vec2 targetPosition;
    float speed = 10;
    bool isMoving = false;

    // How long the hand stays pressed before it travels, and released before it comes back.
    static constexpr double kPressSeconds = 0.35;
    static constexpr double kReleaseSeconds = 0.45;

    void setSourceDestinationPosition(Vec2 start, Vec2 end) {
        startPosition = start;
        targetPosition = end;
    }
    void ResetPosition();
    void PlayTapDownAnimation();
    void SetMovingToTrue() { isMoving = true; }
    void SetMovingToFalse() { isMoving = false; }

    // Starts the gesture again from the start point (the tutorial's "restart").
    void Restart();
    // Flips the hand to fit the screen: normal, mirrored left to right, or turned both ways.
    void Face(bool mirrored, bool turned);

    void Awake() override;
    void Start() override;

  private:
    void Update() override;
    Routine GestureLoop();
    RoutineHandle gesture_;
    bool releasing_ = false;
};

}  // namespace bv
