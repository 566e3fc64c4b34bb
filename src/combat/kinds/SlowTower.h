#pragma once

#include "combat/TowerKind.h"

namespace bv {

// "Slow": an impact, then half speed for the own card's stun time (the card keeps the slow's
// length in its stun list).
class SlowTower final : public TowerKind {
  public:
    static constexpr const char* TowerName = "Slow";

    SlowTower() : TowerKind(TowerRace::Freeze, TowerType::Tower3) {}
    void ComputeDamage() override;
    ShotHit Shot() const override;
};

}  // namespace bv
