#pragma once

#include "combat/TowerKind.h"

namespace bv {

// "Poison": no impact at all; its hit poisons, the whole poison total spread over five ticks.
class PoisonTower final : public TowerKind {
  public:
    static constexpr const char* TowerName = "Poison";
    static constexpr int DamageCount = 5;
    static constexpr float DamageIntervalSec = 0.3f;

    PoisonTower() : TowerKind(TowerRace::Poison, TowerType::Tower1) {}
    void ComputeDamage() override;
    ShotHit Shot() const override;
};

}  // namespace bv
