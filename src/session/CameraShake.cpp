/*
 * Shakes the main camera with a routine that writes a random offset each frame until its end time,
 * then zeroes it.
 */
#include "session/CameraShake.h"

#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/World.h"

namespace bv {

void CameraShake::OnDestroy() {
    // A shake cut short here does not reach its own reset, so the offset is cleared in its place.
    if (shaking_ && HasWorld()) GetWorld().MainCamera().shake = {0, 0};
}

void CameraShake::Shake(float duration, float magnitude) {
    // A new shake replaces the running one, so two routines do not write the offset in turns.
    StopRoutine(routine_);
    routine_ = StartRoutine(ShakeRoutine(duration, magnitude));
}

Routine CameraShake::ShakeRoutine(float duration, float magnitude) {
    World& world = GetWorld();
    shaking_ = true;
    const double end = world.TimeSeconds() + duration;
    while (world.TimeSeconds() < end) {
        Vec2 offset{random_.Range(-magnitude, magnitude), random_.Range(-magnitude, magnitude)};
        world.MainCamera().shake = offset;
        co_await NextFrame();
    }
    world.MainCamera().shake = {0, 0};
    shaking_ = false;
}

}  // namespace bv
