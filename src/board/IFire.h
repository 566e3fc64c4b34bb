#pragma once

#include "platform/Routine.h"

namespace bv {

// What the board needs of a tower's firing component (general or multi-muzzle): the routine that
// shoots while the tower may fire, and forgetting the enemies it has seen when the player picks the
// tower up. The firing components implement it beside Component.
class IFire {
  public:
    virtual ~IFire() = default;
    virtual Routine Fire(float fireInterval) = 0;
    virtual void ClearEnemiesQ() = 0;
};

}  // namespace bv
