#include "combat/kinds/SplashTower.h"

#include "enemies/Enemy.h"

namespace bv {

void SplashTower::ComputeDamage() {
    splashRadius = OwnEntry(SplashRadiusList());
    TowerKind::ComputeDamage();
}

void SplashTower::Hit(Enemy* enemy) {
    if (enemy) MakeTrap(*this, *enemy, trapSeconds_, splashRadius);
}

void SplashTower::TrapHit(Enemy* enemy) {
    if (Present(enemy)) enemy->Damage(impactDamage, TowerRace::Splash);
}

}  // namespace bv
