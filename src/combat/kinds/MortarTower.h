#pragma once

#include "combat/kinds/SplashTower.h"

namespace bv {

// "Mortar": bursts as "Splash" does, with its own card's radius and a circle that lasts 0.1 s.
class MortarTower final : public SplashTower {
  public:
    static constexpr const char* TowerName = "Mortar";

    MortarTower() : SplashTower(TowerType::Tower4, 0.1f) {}
};

}  // namespace bv
