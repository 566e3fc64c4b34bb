/*
 * Caches the card's radius in ComputeDamage; Shot reads that copy, which is 0 until then.
 */
#include "combat/kinds/FractureTower.h"

namespace bv {

void FractureTower::ComputeDamage() {
    splashRadius = OwnEntry(SplashRadiusList());
    TowerKind::ComputeDamage();
}

ShotHit FractureTower::Shot() const {
    return ShotHit::Burst(Impact(), splashRadius, kTrapSeconds);
}

}  // namespace bv
