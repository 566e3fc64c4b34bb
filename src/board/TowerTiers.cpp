/*
 * Holds the active flag of each tier and derives the rest from it: lookups scan the flags, while
 * the active templates and the replace map are rebuilt from them on request. Activate and Replace
 * change flags but do not refresh the active templates, so InitTemplates has to follow them. The
 * catalogue must be loaded before templates can be found.
 */
#include "board/TowerTiers.h"

#include <exception>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "board/TowerCatalogue.h"
#include "board/TowerTemplates.h"
#include "platform/JsonInput.h"
#include "platform/Log.h"
#include "platform/Stores.h"

namespace bv {

bool TowerTiers::IsActiveRace(TowerRace race) const {
    const TierStates* tiers = states.get(race);
    if (!tiers) return false;
    for (const auto& [type, state] : *tiers)
        if (state.IsActive) return true;
    return false;
}

bool TowerTiers::IsTowerActive(TowerRace race, TowerType type) const {
    const TierStates* tiers = states.get(race);
    const TowerState* s = tiers ? tiers->get(type) : nullptr;
    return s && s->IsActive;
}

OrderedMap<TowerRace, TowerType> TowerTiers::ActiveTowers() const {
    OrderedMap<TowerRace, TowerType> out;
    for (const auto& [race, tiers] : states)
        for (const auto& [type, state] : tiers)
            if (state.IsActive) {
                // Should a race carry several active flags, the first in stored order counts, as
                // in ActiveTower and ActiveCardName.
                out[race] = type;
                break;
            }
    return out;
}

// Null has two meanings here: the race has no active tier, or the catalogue has no template for
// the tier that is active.
const TowerTemplate* TowerTiers::ActiveTower(TowerRace race) const {
    const TierStates* tiers = states.get(race);
    if (!tiers) return nullptr;
    for (const auto& [type, state] : *tiers)
        if (state.IsActive) return catalogue_.Find(race, type);
    return nullptr;
}

CardName TowerTiers::ActiveCardName(TowerRace race) const {
    const TierStates* tiers = states.get(race);
    if (!tiers) return CardName::Coin;
    for (const auto& [type, state] : *tiers)
        if (state.IsActive) return GetCardName(race, type);
    return CardName::Coin;
}

void TowerTiers::Activate(TowerRace race, TowerType type) {
    // Every flag is rewritten, so a type missing from the race's tiers leaves the race with none
    // active.
    for (auto& [tier, state] : states[race]) state.IsActive = tier == type;
}

void TowerTiers::Replace(TowerRace oldRace, TowerRace newRace, TowerType newType) {
    // Targets are rewritten, not keys, so replacements chain: after A to B and then B to C, the
    // entry for A leads to C, and towers of A still on the board become C.
    for (auto& [from, to] : replaceRaceMap)
        if (to == oldRace) to = newRace;
    // The old race is cleared before the new one is set; if both are the same race, the second
    // loop decides.
    for (auto& [tier, state] : states[oldRace]) state.IsActive = false;
    for (auto& [tier, state] : states[newRace]) state.IsActive = tier == newType;
}

void TowerTiers::InitTemplates() {
    activeTemplates.clear();
    for (TowerRace race : kAllTowerRaces)
        if (const TowerTemplate* t = ActiveTower(race)) activeTemplates[race] = t;
}

void TowerTiers::InitReplaceRaceMap() {
    // Each active race maps to itself afterwards, which means nothing is waiting to be replaced.
    replaceRaceMap.clear();
    for (const auto& [race, type] : ActiveTowers())
        if (!replaceRaceMap.contains(race)) replaceRaceMap[race] = race;
}

void TowerTiers::Save(KeyedStore& store) const {
    // With no states, the record already in the store is left as it is.
    if (states.empty()) return;
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const auto& [race, tiers] : states) {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        for (const auto& [type, state] : tiers)
            j[std::to_string(static_cast<int>(type))] = {{"IsActive", state.IsActive}};
        doc[std::to_string(static_cast<int>(race))] = std::move(j);
    }
    store.Set(kStoreKey, doc.dump());
}

void TowerTiers::Load(KeyedStore& store, bool firstRun, Log& log) {
    states.clear();
    if (auto text = store.Get(kStoreKey)) {
        // Parsed keeping the stored order.
        JsonInputError why;
        auto doc = ParseJsonInput<nlohmann::ordered_json>(*text, &why);
        if (!doc || !doc->is_object()) {
            log.Error(std::string("LoadTowersState Exception: ") + kStoreKey + " " +
                      NotWhatWasExpected("is not a JSON object", doc.has_value(), why));
        } else {
            for (auto it = doc->begin(); it != doc->end(); ++it) {
                // Caught per entry, so a bad key or value costs that race alone and the others
                // still load.
                try {
                    auto race = TowerRaceFromValue(std::stoi(it.key()));
                    if (!race || !it.value().is_object()) throw std::runtime_error("not a race");
                    // Filled aside and stored only when complete: one unknown tier drops the whole
                    // race, not just that tier.
                    TierStates tiers;
                    for (auto t = it.value().begin(); t != it.value().end(); ++t) {
                        auto type = TowerTypeFromValue(std::stoi(t.key()));
                        if (!type) throw std::runtime_error("tier " + t.key() + " is not a tier");
                        tiers[*type] = TowerState{t.value().value("IsActive", false)};
                    }
                    states[*race] = std::move(tiers);
                } catch (const std::exception& e) {
                    log.Error(std::string("LoadTowersState Exception: ") + kStoreKey + " entry " + it.key() +
                              ": " + e.what());
                }
            }
        }
    }
    // An unreadable record also leaves the states empty, so the defaults are built and saved then
    // too. Outside a first run, a record with at least one valid race is taken as it is, without
    // adding races.
    if (states.empty() || firstRun) {
        // An update only adds the races that were missing; stored flags stay.
        for (TowerRace race : kAllTowerRaces) {
            if (states.contains(race)) continue;
            TierStates tiers;
            for (TowerType type : kAllTowerTypes)
                tiers[type] = TowerState{race == TowerRace::SingleTarget && type == TowerType::Tower1};
            states[race] = std::move(tiers);
        }
        Save(store);
    }
}

}  // namespace bv
