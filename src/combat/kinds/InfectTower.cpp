/*
 * Hits one enemy directly; the cached radius travels inside the infection instead of making a
 * burst. A poison total of 60 gives six ticks of 10.
 */
#include "combat/kinds/InfectTower.h"

namespace bv {

void InfectTower::ComputeDamage() {
    splashRadius = OwnEntry(SplashRadiusList());
    TowerKind::ComputeDamage();
    damageOverTime = PoisonPerTick(DamageCount);
}

ShotHit InfectTower::Shot() const {
    return ShotHit::On(Impact().Infecting(damageOverTime, DamageCount, DamageIntervalSec, splashRadius));
}

}  // namespace bv
