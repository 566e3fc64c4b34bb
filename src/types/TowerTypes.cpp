/*
 * Turns tower races and tiers into names and back, and admits a stored integer only if it is a
 * listed enum value. The spellings live in the two switches alone: the name lookups walk the kAll
 * arrays and compare against them. A new enumerator therefore needs both a case here and an array
 * entry.
 */
#include "types/TowerTypes.h"

namespace bv {

const char* TowerRaceName(TowerRace race) {
    switch (race) {
        case TowerRace::SingleTarget:
            return "SingleTarget";
        case TowerRace::Poison:
            return "Poison";
        case TowerRace::Freeze:
            return "Freeze";
        case TowerRace::Splash:
            return "Splash";
        case TowerRace::Break:
            return "Break";
    }
    return "Unknown";
}

const char* TowerTypeName(TowerType type) {
    switch (type) {
        case TowerType::Tower1:
            return "Tower1";
        case TowerType::Tower2:
            return "Tower2";
        case TowerType::Tower3:
            return "Tower3";
        case TowerType::Tower4:
            return "Tower4";
    }
    return "Unknown";
}

// The match is exact and case-sensitive; "Unknown" belongs to no listed race, so it gives nothing
// too.
std::optional<TowerRace> TowerRaceFromName(std::string_view name) {
    for (TowerRace r : kAllTowerRaces)
        if (name == TowerRaceName(r)) return r;
    return std::nullopt;
}

std::optional<TowerType> TowerTypeFromName(std::string_view name) {
    for (TowerType t : kAllTowerTypes)
        if (name == TowerTypeName(t)) return t;
    return std::nullopt;
}

// Tests membership, not a range: 20 gives Break, while 4 to 19 give nothing.
std::optional<TowerRace> TowerRaceFromValue(int value) {
    for (TowerRace r : kAllTowerRaces)
        if (static_cast<int>(r) == value) return r;
    return std::nullopt;
}

std::optional<TowerType> TowerTypeFromValue(int value) {
    for (TowerType t : kAllTowerTypes)
        if (static_cast<int>(t) == value) return t;
    return std::nullopt;
}

}  // namespace bv
