/*
 * Turns the three board records into JSON objects and back, with flags falling back to defaults
 * and a saved tower's two numbers going through a range check.
 */
#include "board/BoardRecords.h"

#include <limits>

#include "platform/JsonInput.h"

namespace bv {

void to_json(nlohmann::json& j, const PositionState& s) {
    j = {{"IsLocked", s.IsLocked}, {"Visible", s.Visible}};
}

void from_json(const nlohmann::json& j, PositionState& s) {
    // A default record supplies the fallbacks: a missing IsLocked reads as true, a missing Visible
    // as false.
    PositionState d;
    s.IsLocked = j.value("IsLocked", d.IsLocked);
    s.Visible = j.value("Visible", d.Visible);
}

void to_json(nlohmann::json& j, const TowerState& s) {
    j = {{"IsActive", s.IsActive}};
}

void from_json(const nlohmann::json& j, TowerState& s) {
    s.IsActive = j.value("IsActive", false);
}

void to_json(nlohmann::json& j, const TowerPositionState& s) {
    j = {{"Race", s.Race}, {"MergeLevel", s.MergeLevel}};
}

void from_json(const nlohmann::json& j, TowerPositionState& s) {
    // The race is checked against the races by the loader, which names what it holds.
    s.Race = RequiredWhole(j, "Race", std::numeric_limits<int>::lowest(), std::numeric_limits<int>::max());
    // The lower bound is open, so a level of 0 passes this range and is turned away later by
    // LoadSide.
    s.MergeLevel = RequiredWhole(j, "MergeLevel", std::numeric_limits<int>::lowest(), kMostMergeLevel);
}

}  // namespace bv
