#pragma once

#include <string_view>

#include "backend/sdl/Canvas.h"

namespace bv {

// Towers, enemies, projectiles, traps and effects: the board's moving parts.
class UnitArt {
  public:
    // race: SingleTarget, Poison, Freeze, Splash, Break; tier 1..4.
    static void Tower(Canvas& c, std::string_view race, int tier);
    static void Enemy(Canvas& c, std::string_view type);
    static void Boss(Canvas& c);
    static void Projectile(Canvas& c, std::string_view race);
    static void Trap(Canvas& c, std::string_view kind);
    static void Acid(Canvas& c);
    // Overlays on an enemy: the shield it carries, the ice it is frozen in, its status effects.
    static void ShieldPlate(Canvas& c);
    static void Ice(Canvas& c);
    static void SlowRings(Canvas& c);
    static void PoisonBubbles(Canvas& c);
    // A hit flash and the glow of a tower being upgraded.
    static void HitBurst(Canvas& c);
    static void UpgradeGlow(Canvas& c);
    // The shape of a race's tower body, centred at (cx, cy) with radius r.
    static std::vector<Vec2> RaceShape(std::string_view race, float cx, float cy, float r);
};

}  // namespace bv
