/*
 * Writes the towers of one board side to the keyed store as JSON text and reads them back.
 * TowersOn takes a snapshot of the positions, SaveSide stores such a snapshot under the side's
 * key, and LoadSide parses the record, checks each entry and hands the good ones to a callback
 * that does the placing.
 */
#include "board/BoardSave.h"

#include <exception>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "board/BoardSide.h"
#include "board/GameCanvasUIManager.h"
#include "board/UITower.h"
#include "platform/JsonInput.h"
#include "platform/Log.h"
#include "platform/Stores.h"

namespace bv {

std::map<int, TowerPositionState> TowersOn(const BoardSide& side) {
    std::map<int, TowerPositionState> out;
    for (std::size_t i = 0; i < side.positions.size(); ++i)
        if (UITower* t = GameCanvasUIManager::TowerIn(side.positions[i]))
            out[static_cast<int>(i)] = TowerPositionState{static_cast<int>(t->towerRace), t->mergeLevel};
    return out;
}

void SaveSide(KeyedStore& store, const BoardSide& side, const std::map<int, TowerPositionState>& towers) {
    // The whole record is replaced. An empty map is written as "{}", so a cleared side still has a
    // record.
    store.Set(side.towersKey, IndexMapToJson(towers).dump());
}

void LoadSide(const KeyedStore& store, const BoardSide& side, Log& log, const PlaceSavedTower& place) {
    const char* key = side.towersKey;
    auto text = store.Get(key);
    if (!text) return;
    JsonInputError why;
    auto doc = ParseJsonInput(*text, &why);
    if (!doc || !doc->is_object()) {
        log.Error(std::string("LoadTowersPosition Exception: ") + key + " " +
                  NotWhatWasExpected("is not a JSON object", doc.has_value(), why));
        return;
    }
    // Collecting into an int map first gives numeric order; the JSON object's text keys would put
    // "10" before "2".
    std::map<int, TowerPositionState> entries;
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        try {
            std::size_t used = 0;
            int index = std::stoi(it.key(), &used);
            // stoi stops at the first character that is no digit: "3x" gives 3 with one of two
            // characters used, so it is refused here.
            if (used != it.key().size()) throw std::runtime_error("not a position index");
            entries[index] = it.value().get<TowerPositionState>();
        } catch (const std::exception& e) {
            log.Error(std::string("LoadTowersPosition Exception: ") + key + " entry " + it.key() + ": " +
                      e.what());
        }
    }
    for (const auto& [index, e] : entries) {
        // This check must come before the positions are indexed below, since the stored index may
        // come from a larger board.
        if (index < 0 || index >= side.Count()) {
            log.Warning(std::string("LoadTowersPosition: ") + key + " has a tower for position " +
                        std::to_string(index) + ", which the board does not have; ignored");
            continue;
        }
        auto race = TowerRaceFromValue(e.Race);
        if (!race || e.MergeLevel < 1) {
            log.Error(std::string("LoadTowersPosition: ") + key + " position " + std::to_string(index) +
                      " holds race " + std::to_string(e.Race) + " at merge level " +
                      std::to_string(e.MergeLevel) + "; the position stays empty");
            continue;
        }
        place(*side.positions[static_cast<std::size_t>(index)], *race, e.MergeLevel);
    }
}

}  // namespace bv
