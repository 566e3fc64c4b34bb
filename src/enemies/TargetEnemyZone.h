#pragma once

#include "enemies/RoadZone.h"

namespace bv {

class EnemySpawner;

// The zone at the end of the road: an enemy that reaches it loses the level.
class TargetEnemyZone : public RoadZone {
  public:
    explicit TargetEnemyZone(EnemySpawner& spawner) : spawner_(spawner) {}
    void OnTriggerEnter(const TriggerContact& contact) override;

  private:
    EnemySpawner& spawner_;
};

}  // namespace bv
