#include "combat/kinds/SpitterTower.h"

#include "enemies/Enemy.h"

namespace bv {

void SpitterTower::ComputeDamage() {
    TowerKind::ComputeDamage();
    damageOverTime = PoisonPerTick(DamageCount);
}

void SpitterTower::Hit(Enemy* enemy) {
    if (!Present(enemy)) return;
    enemy->Damage(impactDamage, TowerRace::Poison);
    enemy->Poisoned(damageOverTime, DamageCount, DamageIntervalSec, TowerRace::Poison);
}

}  // namespace bv
