#pragma once

#include "combat/TowerKind.h"

namespace bv {

// "Obliterate": its shot bursts into a circle; every enemy in it takes a break hit and then a
// poison of five ticks, half a second apart, that counts as break damage.
class ObliterateTower final : public TowerKind {
  public:
    static constexpr const char* TowerName = "Obliterate";
    static constexpr int DamageCount = 5;
    static constexpr float DamageIntervalSec = 0.5f;
    static constexpr float kTrapSeconds = 0.1f;

    ObliterateTower() : TowerKind(TowerRace::Break, TowerType::Tower4) {}
    void ComputeDamage() override;
    ShotHit Shot() const override;
};

}  // namespace bv
