#include "combat/kinds/FractureTower.h"

#include "enemies/Enemy.h"

namespace bv {

void FractureTower::ComputeDamage() {
    splashRadius = OwnEntry(SplashRadiusList());
    TowerKind::ComputeDamage();
}

void FractureTower::Hit(Enemy* enemy) {
    if (enemy) MakeTrap(*this, *enemy, kTrapSeconds, splashRadius);
}

void FractureTower::TrapHit(Enemy* enemy) {
    if (Present(enemy)) enemy->Damage(impactDamage, TowerRace::Break);
}

}  // namespace bv
