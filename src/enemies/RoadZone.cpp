/*
 * Registers a box trigger zone as the node wakes, using the size the node has at that moment.
 */
#include "enemies/RoadZone.h"

#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

void RoadZone::Awake() {
    ZoneDesc desc;
    desc.node = &GetNode();
    desc.shape.kind = ZoneShape::Kind::Box;
    desc.shape.size = GetNode().size;
    desc.mask = mask_;
    desc.listener = this;
    zone_ = GetWorld().Zones().Add(desc);
}

}  // namespace bv
