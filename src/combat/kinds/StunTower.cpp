/*
 * Bursts with the stun attached to the impact, using the radius and stun time cached by
 * ComputeDamage; both are 0 before it runs.
 */
#include "combat/kinds/StunTower.h"

namespace bv {

void StunTower::ComputeDamage() {
    splashRadius = OwnEntry(SplashRadiusList());
    stunTime = OwnEntry(StunTimeList());
    TowerKind::ComputeDamage();
}

ShotHit StunTower::Shot() const {
    return ShotHit::Burst(Impact().Stunning(stunTime), splashRadius, kTrapSeconds);
}

}  // namespace bv
