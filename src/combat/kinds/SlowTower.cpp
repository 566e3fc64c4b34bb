/*
 * Passes the cached stun time to Slowing, so here it measures a slow, not a stun.
 */
#include "combat/kinds/SlowTower.h"

namespace bv {

void SlowTower::ComputeDamage() {
    stunTime = OwnEntry(StunTimeList());
    TowerKind::ComputeDamage();
}

ShotHit SlowTower::Shot() const {
    return ShotHit::On(Impact().Slowing(stunTime));
}

}  // namespace bv
