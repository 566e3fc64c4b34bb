#include "combat/kinds/BreakTower.h"

#include "enemies/Enemy.h"

namespace bv {

void BreakTower::Hit(Enemy* enemy) {
    if (Present(enemy)) enemy->Damage(impactDamage, TowerRace::Break);
}

}  // namespace bv
