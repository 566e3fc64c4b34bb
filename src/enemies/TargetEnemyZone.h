#pragma once

#include "enemies/RoadZone.h"

namespace bv {

// The zone at the end of the road: an enemy that reaches it loses the level.
class TargetEnemyZone : public RoadZone {
  public:
    void OnTriggerEnter(const TriggerContact& contact) override;
};

}  // namespace bv
