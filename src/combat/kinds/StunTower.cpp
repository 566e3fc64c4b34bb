#include "combat/kinds/StunTower.h"

#include "enemies/Enemy.h"

namespace bv {

void StunTower::ComputeDamage() {
    splashRadius = OwnEntry(SplashRadiusList());
    stunTime = OwnEntry(StunTimeList());
    TowerKind::ComputeDamage();
}

void StunTower::Hit(Enemy* enemy) {
    if (enemy) MakeTrap(*this, *enemy, kTrapSeconds, splashRadius);
}

void StunTower::TrapHit(Enemy* enemy) {
    if (!Present(enemy)) return;
    enemy->Damage(impactDamage, TowerRace::Splash);
    enemy->Stun(stunTime, TowerRace::Splash);
}

}  // namespace bv
