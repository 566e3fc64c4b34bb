/*
 * Bursts with impact and poison together, both built from the race's impact hit. A poison total of
 * 50 gives five ticks of 10 for each enemy caught.
 */
#include "combat/kinds/ObliterateTower.h"

namespace bv {

void ObliterateTower::ComputeDamage() {
    splashRadius = OwnEntry(SplashRadiusList());
    TowerKind::ComputeDamage();
    damageOverTime = PoisonPerTick(DamageCount);
}

ShotHit ObliterateTower::Shot() const {
    return ShotHit::Burst(Impact().Poisoning(damageOverTime, DamageCount, DamageIntervalSec), splashRadius,
                          kTrapSeconds);
}

}  // namespace bv
