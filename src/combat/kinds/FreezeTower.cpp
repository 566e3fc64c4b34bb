#include "combat/kinds/FreezeTower.h"

#include "enemies/Enemy.h"

namespace bv {

void FreezeTower::ComputeDamage() {
    stunTime = OwnEntry(StunTimeList());
    TowerKind::ComputeDamage();
}

void FreezeTower::Hit(Enemy* enemy) {
    if (!Present(enemy)) return;
    enemy->Damage(impactDamage, TowerRace::Freeze);
    enemy->Stun(stunTime, TowerRace::Freeze);
}

}  // namespace bv
