/*
 * Fills one array of impact damage, and for poisoning cards one of damage over time, per tower
 * race, then answers look-ups by race and merge level. Build starts each array from the active
 * card's value at its upgrade level and multiplies by 1.5 per level. It empties both maps first,
 * so a race skipped in this run has no entry and reads as 0.
 */
#include "board/MergeLevelDamages.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "board/TowerTiers.h"
#include "context/CardLevels.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Log.h"

namespace bv {

namespace {

constexpr double kMergeGrowth = 1.5;

}  // namespace

void MergeLevelDamages::Build(const AttackValues& values, const TowerTiers& tiers, const CardLevels& cards,
                              Log& log) {
    impact.clear();
    overTime.clear();
    for (TowerRace race : kAllTowerRaces) {
        CardName c = tiers.ActiveCardName(race);
        if (c == CardName::Coin) continue;
        int u = cards.GetCardUpgradeLevel(c);
        const auto& table = values.GetImpactDamage(c);
        if (u < 1 || static_cast<std::size_t>(u) >= table.size()) {
            log.Error(std::string("InitDamageValues: upgrade level ") + std::to_string(u) + " of " +
                      CardNameText(c) + " lies outside its attack values");
            if (table.size() < 2) continue;
            // An upgrade level out of range is pulled to the nearest usable entry: with 5 entries,
            // 0 becomes 1 and 7 becomes 4. Entry 0 is never used, so a table needs at least two.
            u = u < 1 ? 1 : static_cast<int>(table.size()) - 1;
        }
        MergeLevelArray& a = impact[race];
        a[0] = 0;
        a[1] = table[static_cast<std::size_t>(u)];
        for (std::size_t m = 2; m < kMergeLevelArraySize; ++m) a[m] = a[m - 1] * kMergeGrowth;
        // Uses the corrected u, so poison and impact come from the same upgrade level.
        double d = values.GetDamageOverTime(c, u);
        if (d > 0) {
            // One step ahead of the impact array: P[1] is already 1.5 times the table value.
            MergeLevelArray& p = overTime[race];
            p[0] = d;
            for (std::size_t m = 1; m < kMergeLevelArraySize; ++m) p[m] = p[m - 1] * kMergeGrowth;
        }
    }
}

double MergeLevelDamages::ValueAt(const MergeLevelArray& array, int mergeLevel) {
    if (mergeLevel < 0) return 0;
    if (static_cast<std::size_t>(mergeLevel) < kMergeLevelArraySize)
        return array[static_cast<std::size_t>(mergeLevel)];
    // Continues from the last entry: level 1001 is the value at 999 times 1.5 squared.
    double v = array[kMergeLevelArraySize - 1] *
               std::pow(kMergeGrowth, mergeLevel - static_cast<int>(kMergeLevelArraySize - 1));
    // The product can overflow to infinity, which would spread into every sum made with it.
    return std::isfinite(v) ? v : DBL_MAX;
}

double MergeLevelDamages::ImpactAt(TowerRace race, int mergeLevel) const {
    auto it = impact.find(race);
    return it == impact.end() ? 0 : ValueAt(it->second, mergeLevel);
}

double MergeLevelDamages::OverTimeAt(TowerRace race, int mergeLevel) const {
    auto it = overTime.find(race);
    return it == overTime.end() ? 0 : ValueAt(it->second, mergeLevel);
}

AttackValues::Growth ProfileDamageGrowth(const PlayerPrefsManager& prefs) {
    AttackValues::Growth growth;
    growth.common = prefs.ImpactDamageCommon();
    growth.rare = prefs.ImpactDamageRare();
    growth.epic = prefs.ImpactDamageEpic();
    growth.legendary = prefs.ImpactDamageLegendary();
    growth.uiShowMultiplier = prefs.UIShowMultiplier();
    return growth;
}

}  // namespace bv
