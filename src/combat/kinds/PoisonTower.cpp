#include "combat/kinds/PoisonTower.h"

#include "enemies/Enemy.h"

namespace bv {

void PoisonTower::ComputeDamage() {
    TowerKind::ComputeDamage();
    impactDamage = 0;
    damageOverTime = PoisonPerTick(DamageCount);
}

void PoisonTower::Hit(Enemy* enemy) {
    if (enemy) enemy->Poisoned(damageOverTime, DamageCount, DamageIntervalSec, TowerRace::Poison);
}

}  // namespace bv
