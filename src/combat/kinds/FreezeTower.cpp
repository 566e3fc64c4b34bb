/*
 * Caches the card's stun time in ComputeDamage for Shot to attach to the impact.
 */
#include "combat/kinds/FreezeTower.h"

namespace bv {

void FreezeTower::ComputeDamage() {
    stunTime = OwnEntry(StunTimeList());
    TowerKind::ComputeDamage();
}

ShotHit FreezeTower::Shot() const {
    return ShotHit::On(Impact().Stunning(stunTime));
}

}  // namespace bv
