#pragma once

#include "combat/TowerKind.h"

namespace bv {

// "Spitter": an impact, then a short poison of three quick ticks.
class SpitterTower final : public TowerKind {
  public:
    static constexpr const char* TowerName = "Spitter";
    static constexpr int DamageCount = 3;
    static constexpr float DamageIntervalSec = 0.3f;

    SpitterTower() : TowerKind(TowerRace::Poison, TowerType::Tower2) {}
    void ComputeDamage() override;
    ShotHit Shot() const override;
};

}  // namespace bv
