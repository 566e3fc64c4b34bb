#pragma once

#include <optional>

#include "types/CardTypes.h"
#include "types/TowerTypes.h"

namespace bv {

// The twenty tower kinds: five races of four tiers, each with its own card and display name.

// Race base plus the tier value; Coin (meaning "no tower card") for a tier above 3 or an unknown race.
CardName GetCardName(TowerRace race, TowerType type);
// The race of a tower card; nothing for the other cards.
std::optional<TowerRace> GetTowerRace(CardName card);
std::optional<TowerType> GetTowerType(CardName card);
// "Single Shot", "Icycle", ...
const char* TowerName(TowerRace race, TowerType type);

}  // namespace bv
