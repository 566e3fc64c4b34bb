/*
 * Moves a node towards its current waypoint each physics step, optionally turning it to face that
 * way. Waking puts it at the road's start, so the road must be set before then.
 */
#include "enemies/EnemyMove.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "context/SessionState.h"
#include "enemies/Enemy.h"
#include "platform/Node.h"

namespace bv {

void EnemyMove::Awake() {
    InitStartPosition();
}

bool EnemyMove::IsBoss() const {
    const Enemy* enemy = GetNode().GetComponent<Enemy>();
    return enemy && enemy->IsBoss();
}

void EnemyMove::InitStartPosition() {
    if (IsBoss()) speed = ComputeBossSpeed();
    if (!road || road->size() < 2) return;
    startPosition = (*road)[0];
    targetPosition = (*road)[1];
    roadIndex = 2;
    GetNode().SetLocalPosition((*road)[0]);
}

// Leaves out the first and last stretches: with 5 waypoints it adds up 1 to 2 and 2 to 3, counting
// from 0. Lengths of 46 in all give a speed of 2.
float EnemyMove::ComputeBossSpeed() const {
    if (!road || road->size() < 3) return 0;
    float length = 0;
    for (std::size_t i = 1; i + 2 < road->size(); ++i) length += Distance((*road)[i], (*road)[i + 1]);
    return length / 23;
}

void EnemyMove::SetMoveSpeed(float newSpeed) {
    // Pausing leaves speed as it was; a later call with a nonzero speed ends the pause.
    if (newSpeed == 0) {
        isPaused = true;
        return;
    }
    startPosition = GetNode().LocalPosition();
    speed = newSpeed;
    isPaused = false;
}

void EnemyMove::FixedUpdate() {
    if (isPaused || (game && game->IsPlayPaused) || !road) return;
    Node& node = GetNode();
    Vec2 position = node.LocalPosition();
    Vec2 toTarget = targetPosition - position;
    float length = toTarget.Length();  // the same as the distance to the target, to the bit
    // Within 0.05 of a waypoint counts as reached. After the last one the target stays put.
    if (length < 0.05f && roadIndex < static_cast<int>(road->size())) {
        startPosition = targetPosition;
        targetPosition = (*road)[roadIndex];
        ++roadIndex;
        toTarget = targetPosition - position;
        length = toTarget.Length();
    }
    if (doRotate) {
        if (smoothRotation) {
            // Turns from where it faces now towards the next waypoint.
            float t = std::clamp(kPhysicsStepSeconds * rotationSpeed, 0.0f, 1.0f);
            float radians = node.rotation * std::numbers::pi_v<float> / 180.0f;
            float facingX = std::cos(radians), facingY = std::sin(radians);
            x = facingX + (toTarget.x - facingX) * t;
            y = facingY + (toTarget.y - facingY) * t;
        } else {
            x = toTarget.x;
            y = toTarget.y;
        }
        // A zero vector has no direction, so the old rotation is kept.
        if (x != 0 || y != 0) node.rotation = std::atan2(y, x) * 180.0f / std::numbers::pi_v<float>;
    }
    // The step is speed times the step time along the unit direction; the length test avoids
    // dividing by zero.
    if (length > 0) node.SetLocalPosition(position + toTarget * (speed * kPhysicsStepSeconds / length));
}

}  // namespace bv
