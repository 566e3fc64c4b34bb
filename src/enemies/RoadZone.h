#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/TriggerZones.h"

namespace bv {

// A box on the road the size of its node, which is told when something enters it. The mask says
// which layers it hears about (all of them unless the zone limits itself).
class RoadZone : public Component, public TriggerListener {
  public:
    void Awake() override;

  protected:
    explicit RoadZone(std::uint32_t mask = ~0u) : mask_(mask) {}

  private:
    std::uint32_t mask_;
    ZoneId zone_;
};

}  // namespace bv
