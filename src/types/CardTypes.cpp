/*
 * Turns card names and types into text, checks raw integers before they become enum values, and
 * works out a card's type from its name. It all rests on the enum values running from 0 without
 * gaps, because they serve as array indexes and as input to arithmetic. Raw numbers should pass
 * through the two FromValue functions first; GetCardTypeOf does no range check of its own.
 */
#include "types/CardTypes.h"

namespace bv {

namespace {

// Indexed by the enum value, so the order must match CardName exactly. A missing entry would still
// compile and leave a null pointer at the end.
constexpr std::array<const char*, kCardNameCount> kCardNames{"Energy",
                                                             "Coin",
                                                             "Gem5",
                                                             "Gem20",
                                                             "Gem50",
                                                             "SingleTargetTower1",
                                                             "SingleTargetTower2",
                                                             "SingleTargetTower3",
                                                             "SingleTargetTower4",
                                                             "PoisonTower1",
                                                             "PoisonTower2",
                                                             "PoisonTower3",
                                                             "PoisonTower4",
                                                             "FreezTower1",
                                                             "FreezTower2",
                                                             "FreezTower3",
                                                             "FreezTower4",
                                                             "SplashTower1",
                                                             "SplashTower2",
                                                             "SplashTower3",
                                                             "SplashTower4",
                                                             "TowerSpawner",
                                                             "TowerSpot",
                                                             "BreakTower1",
                                                             "BreakTower2",
                                                             "BreakTower3",
                                                             "BreakTower4"};

// Same order as CardType, whose value is the index.
constexpr std::array<const char*, 9> kCardTypeNames{"CommonTower",    "RareTower",    "EpicTower",
                                                    "LegendaryTower", "TowerSpawner", "TowerSpot",
                                                    "Energy",         "Gem",          "Coin"};

}  // namespace

// Both ends are checked because an enum can hold a value outside its members: 10 gives
// "PoisonTower2", while -1 and 27 give "Unknown".
const char* CardNameText(CardName name) {
    int v = static_cast<int>(name);
    return v >= 0 && v < kCardNameCount ? kCardNames[static_cast<std::size_t>(v)] : "Unknown";
}

const char* CardTypeText(CardType type) {
    int v = static_cast<int>(type);
    return v >= 0 && v < static_cast<int>(kCardTypeNames.size()) ? kCardTypeNames[static_cast<std::size_t>(v)]
                                                                 : "Unknown";
}

// Accepts 0 to 26; anything else comes back empty instead of becoming an invalid card.
std::optional<CardName> CardNameFromValue(int value) {
    if (value < 0 || value >= kCardNameCount) return std::nullopt;
    return static_cast<CardName>(value);
}

std::optional<CardType> CardTypeFromValue(int value) {
    if (value < 0 || value >= static_cast<int>(kAllCardTypes.size())) return std::nullopt;
    return static_cast<CardType>(value);
}

// Filled once on the first call and then shared, so the returned reference stays valid.
const std::array<CardName, kCardNameCount>& AllCardNames() {
    static const std::array<CardName, kCardNameCount> names = [] {
        std::array<CardName, kCardNameCount> a{};
        for (int i = 0; i < kCardNameCount; ++i) a[static_cast<std::size_t>(i)] = static_cast<CardName>(i);
        return a;
    }();
    return names;
}

// The switch takes the cards outside the tower groups; it must run first, since the arithmetic
// below would give 21 and 22 a tower tier.
CardType GetCardTypeOf(CardName name) {
    switch (name) {
        case CardName::Energy:
            return CardType::Energy;
        case CardName::Coin:
            return CardType::Coin;
        case CardName::Gem5:
        case CardName::Gem20:
        case CardName::Gem50:
            return CardType::Gem;
        case CardName::TowerSpawner:
            return CardType::TowerSpawner;
        case CardName::TowerSpot:
            return CardType::TowerSpot;
        default:
            break;
    }
    int v = static_cast<int>(name);
    // The tower cards run in fours, tier 1 first: 5..20, then 23..26.
    int tier = v >= 23 ? (v - 23) : (v - 5) % 4;
    return static_cast<CardType>(tier);
}

}  // namespace bv
