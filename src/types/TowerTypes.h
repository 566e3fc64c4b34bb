#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace bv {

// The integer values are stored (saved boards, tower state), so they never change. Break is 20, not 4.
enum class TowerRace : int { SingleTarget = 0, Poison = 1, Freeze = 2, Splash = 3, Break = 20 };
enum class TowerType : int { Tower1 = 0, Tower2 = 1, Tower3 = 2, Tower4 = 3 };

// What a drop target on the board is.
enum class PositionType : int { Merge = 0, Fire = 1, Trash = 2 };

// Wherever the game goes through every race or tier it does so in this order.
inline constexpr std::array<TowerRace, 5> kAllTowerRaces{
    TowerRace::SingleTarget, TowerRace::Poison, TowerRace::Freeze, TowerRace::Splash, TowerRace::Break};
inline constexpr std::array<TowerType, 4> kAllTowerTypes{TowerType::Tower1, TowerType::Tower2,
                                                         TowerType::Tower3, TowerType::Tower4};

const char* TowerRaceName(TowerRace race);
const char* TowerTypeName(TowerType type);
std::optional<TowerRace> TowerRaceFromName(std::string_view name);
std::optional<TowerType> TowerTypeFromName(std::string_view name);
// A stored integer that is one of the five races, or nothing.
std::optional<TowerRace> TowerRaceFromValue(int value);
std::optional<TowerType> TowerTypeFromValue(int value);

}  // namespace bv
