#pragma once

#include "platform/Component.h"
#include "platform/TriggerZones.h"

namespace bv {

// The zone at the end of the road: an enemy that reaches it loses the level.
class TargetEnemyZone : public Component, public TriggerListener {
  public:
    void Awake() override;
    void OnTriggerEnter(const TriggerContact& contact) override;

  private:
    ZoneId zone_;
};

}  // namespace bv
