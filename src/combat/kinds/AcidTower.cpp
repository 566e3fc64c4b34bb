#include "combat/kinds/AcidTower.h"

#include "enemies/Enemy.h"

namespace bv {

void AcidTower::ComputeDamage() {
    TowerKind::ComputeDamage();
    damageOverTime = PoisonPerTick(DamageCount);
}

void AcidTower::Hit(Enemy* enemy) {
    if (!Present(enemy)) return;
    enemy->Damage(impactDamage, TowerRace::Poison);
    MakeTrap(*this, *enemy, kPuddleSeconds, kPuddleRadius, CardName::PoisonTower3);
}

void AcidTower::TrapHit(Enemy* enemy) {
    if (Present(enemy)) enemy->Poisoned(damageOverTime, DamageCount, DamageIntervalSec, TowerRace::Poison);
}

}  // namespace bv
