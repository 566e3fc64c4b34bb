#pragma once

#include <vector>

#include "board/TowerGeneral.h"
#include "combat/ITower.h"

namespace bv {

class AttackValues;
class Enemy;

// What the twenty tower kinds share on top of the board's TowerGeneral: the kind's own card lists
// (stun or slow time, splash radius) read at the card's upgrade level and the per-tick poison. Each
// kind says what its shot does (Shot); the shot carries that away, and lands the same whether it
// flies or is handed to an enemy at once (Hit).
class TowerKind : public TowerGeneral, public ITower {
  public:
    TowerKind(TowerRace race, TowerType type);

    void Hit(Enemy* enemy) final;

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
    // The race's impact damage, counted as the kind's race.
    EnemyHit Impact() const { return EnemyHit::Impact(towerRace(), impactDamage); }

    double damageOverTime = 0;
    float stunTime = 0;
    float splashRadius = 0;
};

}  // namespace bv
