#pragma once

#include "combat/TowerKind.h"

namespace bv {

// "Splash": its shot bursts into a circle of the own card's radius and every enemy in it takes
// the impact. "Bubble" and "Mortar" burst the same way, their circles lasting a little longer.
class SplashTower : public TowerKind {
  public:
    static constexpr const char* TowerName = "Splash";

    SplashTower() : SplashTower(TowerType::Tower1, 0.05f) {}
    void ComputeDamage() override;
    ShotHit Shot() const override;
    float TrapSeconds() const { return trapSeconds_; }

  protected:
    SplashTower(TowerType type, float trapSeconds)
        : TowerKind(TowerRace::Splash, type), trapSeconds_(trapSeconds) {}

  private:
    float trapSeconds_;
};

}  // namespace bv
