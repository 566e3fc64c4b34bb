#include "combat/kinds/ObliterateTower.h"

#include "enemies/Enemy.h"

namespace bv {

void ObliterateTower::ComputeDamage() {
    splashRadius = OwnEntry(SplashRadiusList());
    TowerKind::ComputeDamage();
    damageOverTime = PoisonPerTick(DamageCount);
}

void ObliterateTower::Hit(Enemy* enemy) {
    if (enemy) MakeTrap(*this, *enemy, kTrapSeconds, splashRadius);
}

void ObliterateTower::TrapHit(Enemy* enemy) {
    if (!enemy) return;
    enemy->Damage(impactDamage, TowerRace::Break);
    enemy->Poisoned(damageOverTime, DamageCount, DamageIntervalSec, TowerRace::Break);
}

}  // namespace bv
