#pragma once

#include "combat/TowerKind.h"

namespace bv {

// "Break": one hit of the race's impact damage; a break hit is never resisted and knocks the
// enemy's shield off. "Blast" hits the same way.
class BreakTower : public TowerKind {
  public:
    static constexpr const char* TowerName = "Break";

    BreakTower() : BreakTower(TowerType::Tower1) {}
    ShotHit Shot() const override;

  protected:
    explicit BreakTower(TowerType type) : TowerKind(TowerRace::Break, type) {}
};

}  // namespace bv
