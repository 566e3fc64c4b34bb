#pragma once

#include "context/SceneBound.h"
#include "platform/Component.h"
#include "types/CardTypes.h"
#include "types/TowerTypes.h"

namespace bv {

// The tower kind on a tower: turns the race's merge-level arrays and its own card's attack values
// into the tower's damage. This base computes what every kind shares (impact damage from the race
// array, poison total for the kinds that poison, the fire interval of the own card); the twenty kinds
// derive from it and add their hit and their own values. The tower manager binds it to the scene
// before the tower joins the board.
class TowerGeneral : public Component, public SceneBound {
  public:
    TowerGeneral(TowerRace race, TowerType type);

    int mergeLevel = 1;

    virtual double ImpactDamage() const { return impactDamage; }
    // Total poison of one hit; 0 for the kinds that do not poison.
    virtual double TotalDamageOverTime() const;
    // Seconds between two shots: the own card's fire interval at its upgrade level.
    virtual float FireInterval() const;
    TowerRace towerRace() const { return race_; }
    TowerType towerType() const { return type_; }
    CardName cardName() const { return card_; }
    virtual void ComputeDamage();
    virtual void SetMergeLevel(int level);

    int GetMergeLevel() const { return mergeLevel; }
    double GetDPS() const;
    // The own card's upgrade level (1 before the tower is bound to a scene).
    int UpgradeLevel() const;
    // The six kinds whose card carries poison damage.
    bool HasPoison() const;

  protected:
    double impactDamage = 0;
    // The last poison total that could be computed; used while the race has no poison array.
    double lastDamageOverTime_ = 0;

  private:
    TowerRace race_;
    TowerType type_;
    CardName card_;
};

}  // namespace bv
