#include "combat/kinds/SingleShotTower.h"

#include "enemies/Enemy.h"

namespace bv {

void SingleShotTower::Hit(Enemy* enemy) {
    if (Present(enemy)) enemy->Damage(impactDamage, TowerRace::SingleTarget);
}

}  // namespace bv
