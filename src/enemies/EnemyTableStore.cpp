/*
 * Loads and saves the per-level health and type tables as JSON lists in a keyed store. Both
 * readers share ReadList, which fetches, parses and checks the length of the list, and then check
 * each level themselves; the first bad entry rejects the whole table, so a caller gets 526 usable
 * values or nothing. The writers turn exceptions into log lines, so a failed save does not throw
 * those to the caller.
 */
#include "enemies/EnemyTableStore.h"

#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "enemies/EnemyTables.h"
#include "platform/JsonInput.h"
#include "platform/Log.h"
#include "platform/Stores.h"

namespace bv::EnemyTableStore {
namespace {

// The stored list, or nothing (with *problem filled) when the key is absent, empty or not a list of
// the right length.
std::optional<nlohmann::json> ReadList(const KeyedStore& store, const char* key, Problem* problem) {
    // Callers may pass null, so the outcome then goes into a throwaway Problem. Clearing it first
    // keeps an earlier read's result from showing through.
    Problem local;
    Problem& p = problem ? *problem : local;
    p = Problem{};
    auto text = store.Get(key);
    if (!text) {
        p.missing = true;
        return std::nullopt;
    }
    JsonInputError why;
    auto doc = ParseJsonInput(*text, &why);
    if (!doc || !doc->is_array()) {
        p.reason = NotWhatWasExpected("not a list", doc.has_value(), why);
        return std::nullopt;
    }
    // An empty list counts as missing rather than damaged, so this test has to come before the
    // length test, which would otherwise report 0 levels.
    if (doc->empty()) {
        p.missing = true;
        return std::nullopt;
    }
    if (doc->size() != kEnemyTableSize) {
        p.reason =
            "holds " + std::to_string(doc->size()) + " levels instead of " + std::to_string(kEnemyTableSize);
        return std::nullopt;
    }
    return doc;
}

}  // namespace

std::optional<std::vector<double>> ReadHealth(const KeyedStore& store, Problem* problem) {
    auto doc = ReadList(store, kHealthKey, problem);
    if (!doc) return std::nullopt;
    std::vector<double> table;
    table.reserve(doc->size());
    for (std::size_t level = 0; level < doc->size(); ++level) {
        const auto& v = (*doc)[level];
        // JSON has no NaN or infinity; a writer that had them leaves null, which is caught here too.
        double health = v.is_number() ? v.get<double>() : NAN;
        // Zero passes, while -1, null and text are refused; v.dump() puts the offending value in
        // the reason as it was stored.
        if (!std::isfinite(health) || health < 0) {
            if (problem) problem->reason = "level " + std::to_string(level) + " has health " + v.dump();
            return std::nullopt;
        }
        table.push_back(health);
    }
    return table;
}

std::optional<std::vector<EnemyType>> ReadTypes(const KeyedStore& store, Problem* problem) {
    auto doc = ReadList(store, kTypeKey, problem);
    if (!doc) return std::nullopt;
    std::vector<EnemyType> table;
    table.reserve(doc->size());
    for (std::size_t level = 0; level < doc->size(); ++level) {
        const auto& v = (*doc)[level];
        // The integer test comes first, so 3.0 or "3" is refused before any conversion. The range
        // is checked before the cast to the enum: 5 is accepted, 6 is not.
        bool known = v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 5;
        if (!known) {
            if (problem) problem->reason = "level " + std::to_string(level) + " has type " + v.dump();
            return std::nullopt;
        }
        table.push_back(static_cast<EnemyType>(v.get<int>()));
    }
    return table;
}

void WriteHealth(KeyedStore& store, const std::vector<double>& table, Log& log) {
    try {
        // The text is complete before Set is called. A NaN would be dumped as null, which
        // ReadHealth refuses for the whole table.
        store.Set(kHealthKey, nlohmann::json(table).dump());
    } catch (const std::exception& e) {
        log.Error(std::string("SaveEnemiesHealthList Exception: ") + e.what());
    }
}

void WriteTypes(KeyedStore& store, const std::vector<EnemyType>& table, Log& log) {
    try {
        nlohmann::json list = nlohmann::json::array();
        for (EnemyType t : table) list.push_back(static_cast<int>(t));
        store.Set(kTypeKey, list.dump());
    } catch (const std::exception& e) {
        log.Error(std::string("SaveEnemiesTypeList Exception: ") + e.what());
    }
}

}  // namespace bv::EnemyTableStore
