#pragma once

#include "types/CardTypes.h"

namespace bv {

// What the board reads of the card collection: a card's upgrade level sets its tower's strength,
// and a change of a race's active tower is announced to every card view. The card manager is the
// one implementation; it sits above the board, so the board is handed this face of it.
class CardLevels {
  public:
    virtual ~CardLevels() = default;
    virtual int GetCardUpgradeLevel(CardName name) const = 0;
    virtual int GetTowerSpawnerLevel() const = 0;
    virtual void RaiseActiveCardChanged() = 0;
};

}  // namespace bv
