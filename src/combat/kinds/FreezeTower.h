#pragma once

#include "combat/TowerKind.h"

namespace bv {

// "Freeze": an impact, then a stun of the own card's length. "Icycle" hits the same way.
class FreezeTower : public TowerKind {
  public:
    static constexpr const char* TowerName = "Freeze";

    FreezeTower() : FreezeTower(TowerType::Tower1) {}
    void ComputeDamage() override;
    ShotHit Shot() const override;

  protected:
    explicit FreezeTower(TowerType type) : TowerKind(TowerRace::Freeze, type) {}
};

}  // namespace bv
