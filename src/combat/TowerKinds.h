#pragma once

#include "types/TowerTypes.h"

namespace bv {

class Node;
class TowerKind;

// Fits a tower node with the class of its kind, one of the twenty by race and tier.
TowerKind& AddTowerKind(Node& tower, TowerRace race, TowerType type);

}  // namespace bv
