#pragma once

#include "combat/kinds/BreakTower.h"

namespace bv {

// "Blast": hits as "Break" does, with its own card's values.
class BlastTower final : public BreakTower {
  public:
    static constexpr const char* TowerName = "Blast";

    BlastTower() : BreakTower(TowerType::Tower2) {}
};

}  // namespace bv
