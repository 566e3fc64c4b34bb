/*
 * Combines all three cached values in one burst: stun, radius and poison per tick. ComputeDamage
 * has to run before Shot, since each starts at 0.
 */
#include "combat/kinds/FrostTower.h"

namespace bv {

void FrostTower::ComputeDamage() {
    stunTime = OwnEntry(StunTimeList());
    splashRadius = OwnEntry(SplashRadiusList());
    TowerKind::ComputeDamage();
    damageOverTime = PoisonPerTick(DamageCount);
}

ShotHit FrostTower::Shot() const {
    return ShotHit::Burst(
        Impact().Stunning(stunTime).Poisoning(damageOverTime, DamageCount, DamageIntervalSec), splashRadius,
        kTrapSeconds);
}

}  // namespace bv
