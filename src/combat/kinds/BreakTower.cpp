/*
 * Turns the impact damage into a single-enemy hit with no added effect.
 */
#include "combat/kinds/BreakTower.h"

namespace bv {

ShotHit BreakTower::Shot() const {
    return ShotHit::On(Impact());
}

}  // namespace bv
