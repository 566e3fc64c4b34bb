/*
 * Bursts over the cached card radius, for as long as the constructor's trapSeconds says.
 */
#include "combat/kinds/SplashTower.h"

namespace bv {

void SplashTower::ComputeDamage() {
    splashRadius = OwnEntry(SplashRadiusList());
    TowerKind::ComputeDamage();
}

ShotHit SplashTower::Shot() const {
    return ShotHit::Burst(Impact(), splashRadius, trapSeconds_);
}

}  // namespace bv
