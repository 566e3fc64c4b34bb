#pragma once

#include "combat/ShotHit.h"

namespace bv {

class Enemy;

// What a projectile and the firing components need of a tower kind: its shot, the merge level that
// sets its values, and its card's upgrade level and fire interval.
class ITower {
  public:
    ITower() = default;
    ITower(const ITower&) = delete;
    ITower& operator=(const ITower&) = delete;
    virtual ~ITower() = default;

    // What a shot fired now takes to where it lands: the kind's values of this moment.
    virtual ShotHit Shot() const = 0;
    // Such a shot landing on the enemy at once.
    virtual void Hit(Enemy* enemy) = 0;
    virtual void SetMergeLevel(int mergeLevel) = 0;
    virtual int UpgradeLevel() const = 0;
    virtual float FireInterval() const = 0;
};

}  // namespace bv
