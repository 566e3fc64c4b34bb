#pragma once

#include <map>

#include <nlohmann/json.hpp>

#include "types/TowerTypes.h"

namespace bv {

// Lock state of one board position.
struct PositionState {
    bool IsLocked = true;
    bool Visible = false;
    bool operator==(const PositionState&) const = default;
};

// One flag per tower kind: whether it is the active tier of its race.
struct TowerState {
    bool IsActive = false;
    bool operator==(const TowerState&) const = default;
};

// A merge needs two towers of the level below, so no board ever holds a tower of this level; a
// stored one past it is damage (and would overflow the next merge's level).
inline constexpr int kMostMergeLevel = 1000;

// The saved tower of one position. The race is kept as a raw integer so that a damaged value can be
// reported by the loader instead of failing the whole board.
struct TowerPositionState {
    int Race = 0;
    int MergeLevel = 1;
    bool operator==(const TowerPositionState&) const = default;
};

void to_json(nlohmann::json& j, const PositionState& s);
void from_json(const nlohmann::json& j, PositionState& s);
void to_json(nlohmann::json& j, const TowerState& s);
void from_json(const nlohmann::json& j, TowerState& s);
void to_json(nlohmann::json& j, const TowerPositionState& s);
void from_json(const nlohmann::json& j, TowerPositionState& s);

// Maps keyed by a position index are stored as objects keyed by the index as text.
template <class V>
nlohmann::json IndexMapToJson(const std::map<int, V>& map) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [i, v] : map) j[std::to_string(i)] = v;
    return j;
}

// Throws on anything that is not such an object (a key that is not a number, a wrong record).
template <class V>
std::map<int, V> IndexMapFromJson(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("expected an object keyed by position index");
    std::map<int, V> out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::size_t used = 0;
        int index = std::stoi(it.key(), &used);
        if (used != it.key().size())
            throw std::runtime_error("position index " + it.key() + " is not a number");
        out[index] = it.value().template get<V>();
    }
    return out;
}

}  // namespace bv
