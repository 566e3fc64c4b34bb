/*
 * Adds poison to the impact on one enemy; a total of 30 gives three ticks of 10.
 */
#include "combat/kinds/SpitterTower.h"

namespace bv {

void SpitterTower::ComputeDamage() {
    TowerKind::ComputeDamage();
    damageOverTime = PoisonPerTick(DamageCount);
}

ShotHit SpitterTower::Shot() const {
    return ShotHit::On(Impact().Poisoning(damageOverTime, DamageCount, DamageIntervalSec));
}

}  // namespace bv
