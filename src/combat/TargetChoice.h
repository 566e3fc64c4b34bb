#pragma once

#include <vector>

#include "combat/DetectedEnemy.h"

namespace bv {

class Enemy;

// One pass over a tower's detected enemies: the one with the lowest ID wins (an earlier entry keeps
// its place against an equal ID), so the boss (ID 0) comes first, then the earliest spawned. An
// entry whose enemy is gone is taken out and ends the pass, with whatever was chosen before it;
// the next pass goes on from there.
Enemy* ChooseTarget(std::vector<DetectedEnemy>& detectedEnemies);

}  // namespace bv
