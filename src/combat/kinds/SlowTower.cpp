#include "combat/kinds/SlowTower.h"

#include "enemies/Enemy.h"

namespace bv {

void SlowTower::ComputeDamage() {
    stunTime = OwnEntry(StunTimeList());
    TowerKind::ComputeDamage();
}

void SlowTower::Hit(Enemy* enemy) {
    if (!Present(enemy)) return;
    enemy->Damage(impactDamage, TowerRace::Freeze);
    enemy->Slow(stunTime);
}

}  // namespace bv
