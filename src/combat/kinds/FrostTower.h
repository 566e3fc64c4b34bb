#pragma once

#include "combat/TowerKind.h"

namespace bv {

// "Frost": its shot bursts into a brief circle; every enemy in it takes the impact, a short stun
// and a slow poison of five ticks a second apart.
class FrostTower final : public TowerKind {
  public:
    static constexpr const char* TowerName = "Frost";
    static constexpr int DamageCount = 5;
    static constexpr float DamageIntervalSec = 1.0f;
    static constexpr float kTrapSeconds = 0.1f;

    FrostTower() : TowerKind(TowerRace::Freeze, TowerType::Tower4) {}
    void ComputeDamage() override;
    ShotHit Shot() const override;
};

}  // namespace bv
