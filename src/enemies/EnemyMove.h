#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Geometry.h"

namespace bv {

class SessionState;

// Walks an enemy along the road's waypoints, one stretch at a time, every physics step.
class EnemyMove : public Component {
  public:
    float speed = 1;
    bool doRotate = false;
    bool smoothRotation = false;
    float rotationSpeed = 10;
    Vec2 startPosition;
    Vec2 targetPosition;
    int roadIndex = 0;
    float x = 0, y = 0;  // the smoothed facing
    bool isPaused = false;

    // The road in the coordinates of the enemy's parent (the enemy layer, which is not scaled).
    const std::vector<Vec2>* road = nullptr;
    // Whose pause stops the walk; none in a world without a game.
    const SessionState* game = nullptr;

    void InitStartPosition();
    // The boss crosses the road without its first and last stretches in 23 s.
    float ComputeBossSpeed() const;
    void SetMoveSpeed(float newSpeed);

    void Awake() override;
    void FixedUpdate() override;

  private:
    bool IsBoss() const;
};

}  // namespace bv
