#pragma once

#include "combat/TowerKind.h"
#include "enemies/ITrap.h"

namespace bv {

// "Fracture": its shot bursts into a brief circle; every enemy in it takes a break hit.
class FractureTower final : public TowerKind, public ITrap {
  public:
    static constexpr const char* TowerName = "Fracture";
    static constexpr float kTrapSeconds = 0.05f;

    FractureTower() : TowerKind(TowerRace::Break, TowerType::Tower3) {}
    void ComputeDamage() override;
    void Hit(Enemy* enemy) override;
    void TrapHit(Enemy* enemy) override;
};

}  // namespace bv
