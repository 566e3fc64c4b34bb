#pragma once

#include <cstdint>

#include "types/TowerTypes.h"

namespace bv {

class Enemy;

// What one hit does to an enemy, as plain values: an impact, then a stun or a slow, then a poison
// or an infection. Shots and traps keep it by value, so a hit lands as it was when its tower fired,
// whatever has become of the tower since.
struct EnemyHit {
    enum class Movement : std::uint8_t { None, Stun, Slow };

    // The race the impact and the poison count as; a stun shows its ice for the freeze race only.
    TowerRace race = TowerRace::SingleTarget;
    // Whether the hit does impact damage at all ("Poison" hits with its poison alone).
    bool impact = false;
    Movement movement = Movement::None;
    // The ticks are an infection, which splashes on to the neighbours when it ends.
    bool infects = false;
    // Poison (or infection) ticks; 0 for none.
    int ticks = 0;
    double damage = 0;
    double perTick = 0;
    float movementSeconds = 0;
    float tickInterval = 0;
    float splashRadius = 0;

    static EnemyHit Impact(TowerRace race, double damage);
    static EnemyHit NoImpact(TowerRace race);
    EnemyHit Stunning(float seconds) const;
    EnemyHit Slowing(float seconds) const;
    EnemyHit Poisoning(double damagePerTick, int tickCount, float interval) const;
    EnemyHit Infecting(double damagePerTick, int tickCount, float interval, float radius) const;

    // An enemy killed or removed takes nothing, and one that the impact kills takes nothing more.
    void On(Enemy& enemy) const;
};

}  // namespace bv
