/*
 * Describes a circular trigger zone on the owner's node and registers it with the world's zones.
 * The descriptor carries pointers to the node and the listener, not copies.
 */
#include "combat/TowerRange.h"

#include "enemies/Enemy.h"
#include "platform/Component.h"
#include "platform/World.h"

namespace bv {

ZoneId AddTowerRangeZone(const Component& owner, float radius, TriggerListener& listener) {
    ZoneDesc desc;
    desc.node = &owner.GetNode();
    desc.shape.kind = ZoneShape::Kind::Circle;
    desc.shape.radius = radius;
    desc.layer = kTowerRangeLayer;
    desc.mask = Enemy::kZoneLayer;
    desc.listener = &listener;
    return owner.GetWorld().Zones().Add(desc);
}

}  // namespace bv
