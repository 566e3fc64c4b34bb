/*
 * Builds a hit step by step as a plain value and later applies it to an enemy. Impact or NoImpact
 * starts one, and the other builders return a changed copy, so calls can be chained and the value
 * they start from stays as it was.
 */
#include "enemies/EnemyHit.h"

#include "enemies/Enemy.h"

namespace bv {

EnemyHit EnemyHit::Impact(TowerRace race, double damage) {
    EnemyHit hit = NoImpact(race);
    hit.impact = true;
    hit.damage = damage;
    return hit;
}

EnemyHit EnemyHit::NoImpact(TowerRace race) {
    EnemyHit hit;
    hit.race = race;
    return hit;
}

EnemyHit EnemyHit::Stunning(float seconds) const {
    EnemyHit hit = *this;
    hit.movement = Movement::Stun;
    hit.movementSeconds = seconds;
    return hit;
}

EnemyHit EnemyHit::Slowing(float seconds) const {
    EnemyHit hit = *this;
    hit.movement = Movement::Slow;
    hit.movementSeconds = seconds;
    return hit;
}

// Poison and infection share the tick fields, so the last of the two in a chain wins.
EnemyHit EnemyHit::Poisoning(double damagePerTick, int tickCount, float interval) const {
    EnemyHit hit = *this;
    hit.infects = false;
    hit.ticks = tickCount;
    hit.perTick = damagePerTick;
    hit.tickInterval = interval;
    return hit;
}

EnemyHit EnemyHit::Infecting(double damagePerTick, int tickCount, float interval, float radius) const {
    EnemyHit hit = Poisoning(damagePerTick, tickCount, interval);
    // Set after Poisoning, which clears it.
    hit.infects = true;
    hit.splashRadius = radius;
    return hit;
}

void EnemyHit::On(Enemy& enemy) const {
    if (!enemy.Alive()) return;
    if (impact) {
        enemy.Damage(damage, race);
        // Asked again because the impact may have killed the enemy; effects must not start on one
        // already removed.
        if (!enemy.Alive()) return;
    }
    if (movement == Movement::Stun)
        enemy.Stun(movementSeconds, race);
    else if (movement == Movement::Slow)
        enemy.Slow(movementSeconds);
    if (ticks <= 0) return;
    if (infects)
        enemy.Infect(perTick, ticks, tickInterval, splashRadius);
    else
        enemy.Poisoned(perTick, ticks, tickInterval, race);
}

}  // namespace bv
