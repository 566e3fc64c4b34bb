/*
 * Hits with the impact alone and puts the poison in the puddle, so the direct hit itself does not
 * poison. A poison total of 30 makes three ticks of 10.
 */
#include "combat/kinds/AcidTower.h"

#include "enemies/Enemy.h"

namespace bv {

void AcidTower::ComputeDamage() {
    TowerKind::ComputeDamage();
    damageOverTime = PoisonPerTick(DamageCount);
}

ShotHit AcidTower::Shot() const {
    EnemyHit puddle =
        EnemyHit::NoImpact(towerRace()).Poisoning(damageOverTime, DamageCount, DamageIntervalSec);
    return ShotHit::On(Impact()).Leaving(puddle, kPuddleRadius, kPuddleSeconds, CardName::PoisonTower3);
}

}  // namespace bv
