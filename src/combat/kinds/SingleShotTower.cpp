/*
 * Turns the impact damage into a single-enemy hit with no added effect.
 */
#include "combat/kinds/SingleShotTower.h"

namespace bv {

ShotHit SingleShotTower::Shot() const {
    return ShotHit::On(Impact());
}

}  // namespace bv
