#pragma once

#include <string>

namespace bv {

class EnemySpawner;
class Node;

// Prepares the enemy side of a game scene: the spawner (under managers) with the scene's road and
// enemy layer, the detection zone near the start and the end zone. Null, with the reason naming
// the layout, when the road has fewer than three waypoints (the boss's pace is measured on the
// road without its first and last stretches).
EnemySpawner* SetUpEnemySide(Node& scene, Node& managers, const std::string& layoutName, std::string* error);

}  // namespace bv
