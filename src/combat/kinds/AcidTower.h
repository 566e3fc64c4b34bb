#pragma once

#include "combat/TowerKind.h"

namespace bv {

// "Acid": an impact, and a puddle left for three seconds where the enemy was hit; every enemy
// that walks into the puddle is poisoned, one tick a second.
class AcidTower final : public TowerKind {
  public:
    static constexpr const char* TowerName = "Acid";
    static constexpr int DamageCount = 3;
    static constexpr float DamageIntervalSec = 1.0f;
    static constexpr float kPuddleSeconds = 3.0f;
    static constexpr float kPuddleRadius = 0.1f;

    AcidTower() : TowerKind(TowerRace::Poison, TowerType::Tower3) {}
    void ComputeDamage() override;
    ShotHit Shot() const override;
};

}  // namespace bv
