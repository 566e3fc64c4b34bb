#pragma once

#include "combat/kinds/SingleShotTower.h"

namespace bv {

// "Barrage": hits as "Single Shot" does, with its own card's values.
class BarrageTower final : public SingleShotTower {
  public:
    static constexpr const char* TowerName = "Barrage";

    BarrageTower() : SingleShotTower(TowerType::Tower3) {}
};

}  // namespace bv
