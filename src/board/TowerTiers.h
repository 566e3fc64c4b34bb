#pragma once

#include "board/BoardRecords.h"
#include "board/OrderedMap.h"
#include "types/CardTypes.h"
#include "types/TowerTypes.h"

namespace bv {

class KeyedStore;
class Log;
class TowerTemplates;
struct TowerTemplate;

// Which tier of each race is active, the template of each active tier and which race's towers the
// next refresh turns into which. The states keep the order the profile stored them in: the random
// race of a new tower is picked in that order, so it must survive a save and a load.
class TowerTiers {
  public:
    using TierStates = OrderedMap<TowerType, TowerState>;
    static constexpr const char* kStoreKey = "AllTowerState";

    explicit TowerTiers(const TowerTemplates& catalogue) : catalogue_(catalogue) {}

    OrderedMap<TowerRace, TierStates> states;
    OrderedMap<TowerRace, const TowerTemplate*> activeTemplates;
    OrderedMap<TowerRace, TowerRace> replaceRaceMap;

    bool IsActiveRace(TowerRace race) const;
    bool IsTowerActive(TowerRace race, TowerType type) const;
    // One entry per active race, in the stored order.
    OrderedMap<TowerRace, TowerType> ActiveTowers() const;
    const TowerTemplate* ActiveTower(TowerRace race) const;
    // Coin when the race has no active tier.
    CardName ActiveCardName(TowerRace race) const;

    // The tier becomes the race's only active one.
    void Activate(TowerRace race, TowerType type);
    // The old race's towers become the new race at the next refresh; the old race keeps no active tier.
    void Replace(TowerRace oldRace, TowerRace newRace, TowerType newType);
    void InitTemplates();
    void InitReplaceRaceMap();

    void Save(KeyedStore& store) const;
    // Races or tiers in the record that are not ours are logged and left out. With nothing stored,
    // or on the first run of a version, the missing races are added (only the first single-shot
    // tier active) and the states are saved.
    void Load(KeyedStore& store, bool firstRun, Log& log);

  private:
    const TowerTemplates& catalogue_;
};

}  // namespace bv
