#include "board/BoardRecords.h"

namespace bv {

void to_json(nlohmann::json& j, const PositionState& s) {
    j = {{"IsLocked", s.IsLocked}, {"Visible", s.Visible}};
}

void from_json(const nlohmann::json& j, PositionState& s) {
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
    s.Race = j.at("Race").get<int>();
    s.MergeLevel = j.at("MergeLevel").get<int>();
}

}  // namespace bv
