#pragma once

#include "platform/Component.h"

namespace bv {

// Shakes the main camera for a moment (a lost level), then puts it back where it rests.
class Random;

class CameraShake : public Component {
  public:
    explicit CameraShake(Random& random) : random_(random) {}

    // For `duration` seconds the camera stands each frame at a random offset of up to `magnitude`
    // units on each axis.
    void Shake(float duration, float magnitude);
    bool IsShaking() const { return static_cast<bool>(routine_) && shaking_; }

    void OnDestroy() override;

  private:
    Routine ShakeRoutine(float duration, float magnitude);
    RoutineHandle routine_;
    bool shaking_ = false;
    Random& random_;
};

}  // namespace bv
