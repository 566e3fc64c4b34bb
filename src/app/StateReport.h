#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace bv {

class GameApp;
class Node;

// The driver's "state" object; fields of parts the game does not have yet print as null.
nlohmann::ordered_json BuildStateReport(GameApp& app);
// The driver's "node NAME" object.
nlohmann::ordered_json BuildNodeReport(GameApp& app, const std::string& name);
// Finds what a driver NAME points at: a node name, a path ("mergeArea/0"), a popup part
// ("BoosterPopup/button/1") or a card view ("card/SingleTargetTower1").
Node* ResolveNode(GameApp& app, const std::string& name);

}  // namespace bv
