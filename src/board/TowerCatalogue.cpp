/*
 * Converts between a tower's race and tier and its card by arithmetic on the enum values, and
 * looks up display names. Each race owns four consecutive card values starting at its base, so
 * RaceCardBase and the ranges in GetTowerRace must be changed together.
 */
#include "board/TowerCatalogue.h"

namespace bv {

namespace {

int RaceCardBase(TowerRace race) {
    switch (race) {
        case TowerRace::SingleTarget:
            return 5;
        case TowerRace::Poison:
            return 9;
        case TowerRace::Freeze:
            return 13;
        case TowerRace::Splash:
            return 17;
        case TowerRace::Break:
            return 23;
    }
    return -1;
}

}  // namespace

CardName GetCardName(TowerRace race, TowerType type) {
    int base = RaceCardBase(race);
    int tier = static_cast<int>(type);
    if (base < 0 || tier < 0 || tier > 3) return CardName::Coin;
    // Splash has base 17, so tier 2 gives card 19; GetTowerType goes back with 19 - 17 = 2.
    return static_cast<CardName>(base + tier);
}

std::optional<TowerRace> GetTowerRace(CardName card) {
    int v = static_cast<int>(card);
    if (v >= 5 && v <= 8) return TowerRace::SingleTarget;
    if (v >= 9 && v <= 12) return TowerRace::Poison;
    if (v >= 13 && v <= 16) return TowerRace::Freeze;
    // Values 21 and 22 lie between Splash and Break and belong to no race.
    if (v >= 17 && v <= 20) return TowerRace::Splash;
    if (v >= 23 && v <= 26) return TowerRace::Break;
    return std::nullopt;
}

std::optional<TowerType> GetTowerType(CardName card) {
    auto race = GetTowerRace(card);
    if (!race) return std::nullopt;
    return static_cast<TowerType>(static_cast<int>(card) - RaceCardBase(*race));
}

const char* TowerName(TowerRace race, TowerType type) {
    static const char* const names[5][4] = {
        {"Single Shot", "Power", "Barrage", "Multi Shot"},
        {"Poison", "Spitter", "Acid", "Infect"},
        {"Freeze", "Icycle", "Slow", "Frost"},
        {"Splash", "Bubble", "Stun", "Mortar"},
        {"Break", "Blast", "Fracture", "Obliterate"},
    };
    // Break's enum value does not follow on from the other races, so it is mapped to the last row
    // by hand.
    int r = race == TowerRace::Break ? 4 : static_cast<int>(race);
    int t = static_cast<int>(type);
    if (r < 0 || r > 4 || t < 0 || t > 3) return "";
    return names[r][t];
}

}  // namespace bv
