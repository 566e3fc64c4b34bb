#pragma once

#include "enemies/EnemyHit.h"
#include "types/CardTypes.h"

namespace bv {

class Enemy;
class LayoutLibrary;

// What a shot does where it lands, fixed when it is fired: the hit on the enemy it reaches, and
// the trap it may leave there (the area kinds' brief circle, the acid puddle) with the hit that
// trap gives every enemy walking in. A projectile carries it by value and the trap keeps its own
// hit, so neither needs the tower once the shot is off: a tower thrown away or merged away
// meanwhile changes nothing.
struct ShotHit {
    struct Trap {
        EnemyHit hit;
        float radius = 0;
        float seconds = 0;
        // The kind that left it; the acid puddle shows itself.
        CardName card = CardName::Coin;
    };

    EnemyHit target;
    bool leavesTrap = false;
    Trap trap;

    static ShotHit On(const EnemyHit& hit);
    // Nothing for the target itself: the circle left at once covers it.
    static ShotHit Burst(const EnemyHit& hit, float radius, float seconds);
    ShotHit Leaving(const EnemyHit& hit, float radius, float seconds, CardName card = CardName::Coin) const;
};

// Lands a shot on an enemy still in the game; its trap is made from the combat layout's template
// where the enemy stands, in the enemy's layer.
void LandShot(const ShotHit& shot, Enemy& target, LayoutLibrary& layouts);

}  // namespace bv
