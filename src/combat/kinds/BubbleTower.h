#pragma once

#include "combat/kinds/SplashTower.h"

namespace bv {

// "Bubble": bursts as "Splash" does, with its own card's radius and a circle that lasts 0.1 s.
class BubbleTower final : public SplashTower {
  public:
    static constexpr const char* TowerName = "Bubble";

    BubbleTower() : SplashTower(TowerType::Tower2, 0.1f) {}
};

}  // namespace bv
