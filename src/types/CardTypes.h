#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace bv {

// Every card. The values are stored (card records, attack values); the freeze cards are spelled
// "Freez" while the tower race is "Freeze".
enum class CardName : int {
    Energy = 0,
    Coin = 1,
    Gem5 = 2,
    Gem20 = 3,
    Gem50 = 4,
    SingleTargetTower1 = 5,
    SingleTargetTower2 = 6,
    SingleTargetTower3 = 7,
    SingleTargetTower4 = 8,
    PoisonTower1 = 9,
    PoisonTower2 = 10,
    PoisonTower3 = 11,
    PoisonTower4 = 12,
    FreezTower1 = 13,
    FreezTower2 = 14,
    FreezTower3 = 15,
    FreezTower4 = 16,
    SplashTower1 = 17,
    SplashTower2 = 18,
    SplashTower3 = 19,
    SplashTower4 = 20,
    TowerSpawner = 21,
    TowerSpot = 22,
    BreakTower1 = 23,
    BreakTower2 = 24,
    BreakTower3 = 25,
    BreakTower4 = 26,
};
inline constexpr int kCardNameCount = 27;

enum class CardType : int {
    CommonTower = 0,
    RareTower = 1,
    EpicTower = 2,
    LegendaryTower = 3,
    TowerSpawner = 4,
    TowerSpot = 5,
    Energy = 6,
    Gem = 7,
    Coin = 8,
};
inline constexpr std::array<CardType, 9> kAllCardTypes{
    CardType::CommonTower,    CardType::RareTower,    CardType::EpicTower,
    CardType::LegendaryTower, CardType::TowerSpawner, CardType::TowerSpot,
    CardType::Energy,         CardType::Gem,          CardType::Coin};

enum class Rarity : int { Common = 0, Rare = 1, Epic = 2, Legendary = 3 };

// The member name ("PoisonTower2"), as analytics and logs write it.
const char* CardNameText(CardName name);
const char* CardTypeText(CardType type);
std::optional<CardName> CardNameFromValue(int value);
std::optional<CardType> CardTypeFromValue(int value);
// All 27 names in enum order.
const std::array<CardName, kCardNameCount>& AllCardNames();

CardType GetCardTypeOf(CardName name);
// Tower cards are the four types CommonTower .. LegendaryTower.
inline bool IsTowerCardType(CardType type) {
    return static_cast<int>(type) <= static_cast<int>(CardType::LegendaryTower);
}
inline bool IsTowerCard(CardName name) {
    return IsTowerCardType(GetCardTypeOf(name));
}

}  // namespace bv
