#pragma once

#include "combat/kinds/SingleShotTower.h"

namespace bv {

// "Power": hits as "Single Shot" does, with its own card's values.
class PowerTower final : public SingleShotTower {
  public:
    static constexpr const char* TowerName = "Power";

    PowerTower() : SingleShotTower(TowerType::Tower2) {}
};

}  // namespace bv
