#pragma once

#include <vector>

#include "board/TowerGeneral.h"
#include "combat/ITower.h"

namespace bv {

class AttackValues;
class Enemy;
class ITrap;
class TrapCollider;

// What the twenty tower kinds share on top of the board's TowerGeneral: the kind's own card lists
// (stun or slow time, splash radius) read at the card's upgrade level, the per-tick poison, and the
// area trap that the area kinds leave where their shot lands.
class TowerKind : public TowerGeneral, public ITower {
  public:
    TowerKind(TowerRace race, TowerType type);

    void SetMergeLevel(int level) override { TowerGeneral::SetMergeLevel(level); }
    int UpgradeLevel() const override { return TowerGeneral::UpgradeLevel(); }
    float FireInterval() const override { return TowerGeneral::FireInterval(); }

    // The own card's lists; the range lists are empty and nothing reads them.
    const std::vector<float>& FireIntervalList() const;
    const std::vector<float>& RangeList() const;
    const std::vector<float>& SplashRadiusList() const;
    const std::vector<float>& StunTimeList() const;
    const std::vector<float>& InitialImpactDamageList() const;
    float GetRange() const { return OwnEntry(RangeList()); }

    // Damage of one poison tick, the stun (or slow) time and the splash radius, as last computed.
    double DamageOverTime() const { return damageOverTime; }
    float StunTime() const { return stunTime; }
    float SplashRadius() const { return splashRadius; }

  protected:
    const AttackValues* Values() const;
    // The entry of one of the own card's lists at the card's upgrade level, not clamped: a level
    // outside the list reads 0.
    float OwnEntry(const std::vector<float>& list) const;
    // Per-tick poison: the kind's poison total split into its ticks.
    double PoisonPerTick(int damageCount) const { return TotalDamageOverTime() / damageCount; }
    // Only enemies still in the game take a hit.
    static bool Present(const Enemy* enemy);
    // Leaves a trap of this kind where the enemy stands: receiver, life time, card, size, then on.
    TrapCollider* MakeTrap(ITrap& receiver, Enemy& enemy, float destroyDelay, float radius,
                           CardName card = CardName::Coin);

    double damageOverTime = 0;
    float stunTime = 0;
    float splashRadius = 0;
};

}  // namespace bv
