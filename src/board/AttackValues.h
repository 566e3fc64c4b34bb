#pragma once

#include <map>
#include <vector>

#include "types/CardTypes.h"

namespace bv {

class KeyedStore;
class Log;

// The attack-value table: per tower card, one list per kind of value, indexed by the card's upgrade
// level (index 0 is never used and holds 0). Built from constants and the growth preferences, kept
// in the keyed save store under "AllAttackValues".
class AttackValues {
  public:
    using List = std::vector<float>;
    using CardMap = std::map<CardName, List>;

    // The preferences the table is built from: growth per upgrade level by tier, and the divisor of
    // every damage value.
    struct Growth {
        float common = 1.25f, rare = 1.4f, epic = 1.5f, legendary = 2.0f;
        float uiShowMultiplier = 6.65f;
    };

    CardMap impactDamage, fireInterval, range, damageOverTime, stunSlowTime, splashRadius;

    // Rebuilds the six maps from the constants.
    void InitAttackValues(const Growth& growth);
    // Takes the stored table, or rebuilds and saves it when it is absent, empty, unreadable or the
    // game runs for the first time in this version. Returns whether it was rebuilt.
    bool Load(KeyedStore& store, bool firstRun, const Growth& growth, Log& log);
    void Save(KeyedStore& store, Log& log) const;

    // The card's list (empty when the card has none).
    const List& GetImpactDamage(CardName card) const { return ListOf(impactDamage, card); }
    const List& GetFireInterval(CardName card) const { return ListOf(fireInterval, card); }
    const List& GetRange(CardName card) const { return ListOf(range, card); }
    const List& GetDamageOverTime(CardName card) const { return ListOf(damageOverTime, card); }
    const List& GetStunTime(CardName card) const { return ListOf(stunSlowTime, card); }
    const List& GetSplashRadius(CardName card) const { return ListOf(splashRadius, card); }

    // The entry at an upgrade level; a level past the end gives the last entry, an empty list 0.
    float GetImpactDamage(CardName card, int upgradeLevel) const {
        return Clamped(impactDamage, card, upgradeLevel);
    }
    float GetFireInterval(CardName card, int upgradeLevel) const {
        return Clamped(fireInterval, card, upgradeLevel);
    }
    float GetRange(CardName card, int upgradeLevel) const { return Clamped(range, card, upgradeLevel); }
    float GetStunTime(CardName card, int upgradeLevel) const {
        return Clamped(stunSlowTime, card, upgradeLevel);
    }
    float GetSplashRadius(CardName card, int upgradeLevel) const {
        return Clamped(splashRadius, card, upgradeLevel);
    }
    // Not clamped: a level outside the list reads 0.
    float GetDamageOverTime(CardName card, int upgradeLevel) const;

    // (impact + poison) / fire interval at that level, rounded half to even; 0 without a fire interval.
    int GetPower(CardName card, int upgradeLevel) const;

  private:
    static const List& ListOf(const CardMap& map, CardName card);
    static float Clamped(const CardMap& map, CardName card, int upgradeLevel);
};

}  // namespace bv
