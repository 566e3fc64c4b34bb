/*
 * Deals its damage through poison ticks alone.
 */
#include "combat/kinds/PoisonTower.h"

#include "enemies/Enemy.h"

namespace bv {

void PoisonTower::ComputeDamage() {
    TowerKind::ComputeDamage();
    // Cleared after the base call, so the zero stands whatever that call computed.
    impactDamage = 0;
    damageOverTime = PoisonPerTick(DamageCount);
}

ShotHit PoisonTower::Shot() const {
    return ShotHit::On(
        EnemyHit::NoImpact(towerRace()).Poisoning(damageOverTime, DamageCount, DamageIntervalSec));
}

}  // namespace bv
