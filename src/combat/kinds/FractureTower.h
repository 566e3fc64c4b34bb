#pragma once

#include "combat/TowerKind.h"

namespace bv {

// "Fracture": its shot bursts into a brief circle; every enemy in it takes a break hit.
class FractureTower final : public TowerKind {
  public:
    static constexpr const char* TowerName = "Fracture";
    static constexpr float kTrapSeconds = 0.05f;

    FractureTower() : TowerKind(TowerRace::Break, TowerType::Tower3) {}
    void ComputeDamage() override;
    ShotHit Shot() const override;
};

}  // namespace bv
