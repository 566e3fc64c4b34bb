#pragma once

#include "enemies/EnemyRef.h"
#include "platform/TriggerZones.h"

namespace bv {

class Enemy;

// An enemy in a tower's list, with the hit area it was seen by: the range zone finds the enemies
// it already knows by that zone, every physics step, without looking at their tags or components.
// Zone ids are never used twice, so an id cannot stand for another enemy later.
struct DetectedEnemy {
    EnemyRef enemy;
    ZoneId zone;

    // The enemy while it is still in the game, otherwise null.
    Enemy* Get() const { return enemy.Get(); }
};

}  // namespace bv
