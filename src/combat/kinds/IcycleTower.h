#pragma once

#include "combat/kinds/FreezeTower.h"

namespace bv {

// "Icycle": hits as "Freeze" does, with its own card's (shorter) stun.
class IcycleTower final : public FreezeTower {
  public:
    static constexpr const char* TowerName = "Icycle";

    IcycleTower() : FreezeTower(TowerType::Tower2) {}
};

}  // namespace bv
