#pragma once

#include "combat/TowerKind.h"

namespace bv {

// "Infect": an impact, then an infection of six ticks that, when it runs out, jumps to every
// enemy within the kind's radius.
class InfectTower final : public TowerKind {
  public:
    static constexpr const char* TowerName = "Infect";
    static constexpr int DamageCount = 6;
    static constexpr float DamageIntervalSec = 0.5f;

    InfectTower() : TowerKind(TowerRace::Poison, TowerType::Tower4) {}
    void ComputeDamage() override;
    ShotHit Shot() const override;
};

}  // namespace bv
