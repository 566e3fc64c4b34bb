#include "combat/kinds/InfectTower.h"

#include "enemies/Enemy.h"

namespace bv {

void InfectTower::ComputeDamage() {
    splashRadius = OwnEntry(SplashRadiusList());
    TowerKind::ComputeDamage();
    damageOverTime = PoisonPerTick(DamageCount);
}

void InfectTower::Hit(Enemy* enemy) {
    if (!Present(enemy)) return;
    enemy->Damage(impactDamage, TowerRace::Poison);
    enemy->Infect(damageOverTime, DamageCount, DamageIntervalSec, splashRadius);
}

}  // namespace bv
