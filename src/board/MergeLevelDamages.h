#pragma once

#include <array>
#include <cstddef>
#include <map>

#include "board/AttackValues.h"
#include "types/TowerTypes.h"

namespace bv {

class CardLevels;
class Log;
class PlayerPrefsManager;
class TowerTiers;

// Merge levels 0..999 have an entry; index 0 is no level.
inline constexpr std::size_t kMergeLevelArraySize = 1000;
using MergeLevelArray = std::array<double, kMergeLevelArraySize>;

// The damage a race's towers do at each merge level, from the attack values of the race's active
// card at that card's upgrade level. A tower reads its damage here whenever its merge level changes,
// so the arrays are built once per change of tier or upgrade rather than on every merge.
class MergeLevelDamages {
  public:
    std::map<TowerRace, MergeLevelArray> impact;
    // Only for the races whose active card poisons.
    std::map<TowerRace, MergeLevelArray> overTime;

    void Build(const AttackValues& values, const TowerTiers& tiers, const CardLevels& cards, Log& log);

    bool HasImpact(TowerRace race) const { return impact.count(race) != 0; }
    bool HasOverTime(TowerRace race) const { return overTime.count(race) != 0; }
    // 0 for a race without an array.
    double ImpactAt(TowerRace race, int mergeLevel) const;
    double OverTimeAt(TowerRace race, int mergeLevel) const;
    // Past level 999 the growth goes on (× 1.5 a level) and saturates at the largest finite double,
    // so merging has no cap.
    static double ValueAt(const MergeLevelArray& array, int mergeLevel);
};

// The profile's growth rates of the attack values.
AttackValues::Growth ProfileDamageGrowth(const PlayerPrefsManager& prefs);

}  // namespace bv
