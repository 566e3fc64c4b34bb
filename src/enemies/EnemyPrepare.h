#pragma once

#include "platform/Component.h"
#include "platform/TriggerZones.h"

namespace bv {

// The zone a little way down the road from the spawn point: an enemy that has entered it can be
// targeted by towers from then on.
class EnemyPrepare : public Component, public TriggerListener {
  public:
    void Awake() override;
    void OnTriggerEnter(const TriggerContact& contact) override;

  private:
    ZoneId zone_;
};

}  // namespace bv
