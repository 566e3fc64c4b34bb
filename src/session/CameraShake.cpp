#include "session/CameraShake.h"

#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/World.h"

namespace bv {

void CameraShake::Awake() {
    registered_ = GetWorld().Register<CameraShake>(this);
    if (!registered_) GetNode().Destroy();
}

void CameraShake::OnDestroy() {
    if (registered_) GetWorld().Unregister<CameraShake>(this);
    if (shaking_ && HasWorld()) GetWorld().MainCamera().shake = {0, 0};
}

void CameraShake::Shake(float duration, float magnitude) {
    StopRoutine(routine_);
    routine_ = StartRoutine(ShakeRoutine(duration, magnitude));
}

Routine CameraShake::ShakeRoutine(float duration, float magnitude) {
    World& world = GetWorld();
    Random* random = world.Get<Random>();
    shaking_ = true;
    const double end = world.TimeSeconds() + duration;
    while (world.TimeSeconds() < end) {
        Vec2 offset{0, 0};
        if (random) offset = {random->Range(-magnitude, magnitude), random->Range(-magnitude, magnitude)};
        world.MainCamera().shake = offset;
        co_await NextFrame();
    }
    world.MainCamera().shake = {0, 0};
    shaking_ = false;
}

}  // namespace bv
