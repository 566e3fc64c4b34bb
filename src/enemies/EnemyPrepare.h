#pragma once

#include "enemies/RoadZone.h"

namespace bv {

// The zone a little way down the road from the spawn point: an enemy that has entered it can be
// targeted by towers from then on.
class EnemyPrepare : public RoadZone {
  public:
    EnemyPrepare();
    void OnTriggerEnter(const TriggerContact& contact) override;
};

}  // namespace bv
