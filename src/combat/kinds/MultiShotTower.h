#pragma once

#include "combat/kinds/SingleShotTower.h"

namespace bv {

// "Multi Shot": hits as "Single Shot" does, with its own card's values.
class MultiShotTower final : public SingleShotTower {
  public:
    static constexpr const char* TowerName = "Multi Shot";

    MultiShotTower() : SingleShotTower(TowerType::Tower4) {}
};

}  // namespace bv
