#pragma once

#include "combat/TowerKind.h"

namespace bv {

// "Stun": its shot bursts into a circle; every enemy in it takes the impact and stops for the own
// card's stun time (without the ice: a splash stun shows no marker).
class StunTower final : public TowerKind {
  public:
    static constexpr const char* TowerName = "Stun";
    static constexpr float kTrapSeconds = 0.1f;

    StunTower() : TowerKind(TowerRace::Splash, TowerType::Tower3) {}
    void ComputeDamage() override;
    ShotHit Shot() const override;
};

}  // namespace bv
