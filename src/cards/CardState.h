#pragma once

#include <nlohmann/json.hpp>

namespace bv {

// What a stored card record may hold: more would overflow the sums made of it, and no play comes
// near either (the highest level of any card is the tower spawner's 1000).
inline constexpr int kMostGainedCards = 1000000000;
inline constexpr int kMostUpgradeLevel = 1000000;

// The record of one card.
struct CardState {
    bool isLocked = true;
    int gainedCards = 0;
    bool isMaxUpgrade = false;
    int upgradeLevel = 1;
    // In the pool that chests draw from.
    bool isActive = false;
    bool operator==(const CardState&) const = default;
};

void to_json(nlohmann::json& j, const CardState& s);
void from_json(const nlohmann::json& j, CardState& s);
// The snapshot's form: the four members in order, without isActive.
nlohmann::ordered_json CardStateSnapshot(const CardState& s);

}  // namespace bv
