#include "combat/kinds/FrostTower.h"

#include "enemies/Enemy.h"

namespace bv {

void FrostTower::ComputeDamage() {
    stunTime = OwnEntry(StunTimeList());
    splashRadius = OwnEntry(SplashRadiusList());
    TowerKind::ComputeDamage();
    damageOverTime = PoisonPerTick(DamageCount);
}

void FrostTower::Hit(Enemy* enemy) {
    if (enemy) MakeTrap(*this, *enemy, kTrapSeconds, splashRadius);
}

void FrostTower::TrapHit(Enemy* enemy) {
    if (!enemy) return;
    enemy->Damage(impactDamage, TowerRace::Freeze);
    enemy->Stun(stunTime, TowerRace::Freeze);
    enemy->Poisoned(damageOverTime, DamageCount, DamageIntervalSec, TowerRace::Freeze);
}

}  // namespace bv
