#pragma once

#include "combat/TowerKind.h"

namespace bv {

// "Single Shot": one hit of the race's impact damage on the enemy the shot reaches. The other
// single-target tiers hit the same way with their own card's values.
class SingleShotTower : public TowerKind {
  public:
    static constexpr const char* TowerName = "Single Shot";

    SingleShotTower() : SingleShotTower(TowerType::Tower1) {}
    ShotHit Shot() const override;

  protected:
    explicit SingleShotTower(TowerType type) : TowerKind(TowerRace::SingleTarget, type) {}
};

}  // namespace bv
