#pragma once

#include <optional>
#include <string>
#include <vector>

#include "types/EnemyType.h"

namespace bv {

class KeyedStore;
class Log;

// The two per-level enemy tables as the keyed save store keeps them. A read gives the table, or
// nothing with the reason when the key is missing or what it holds cannot serve as the table (not
// a list of 526, a health that is not a finite non-negative number, a type that is not one of the
// six).
namespace EnemyTableStore {

inline constexpr const char* kHealthKey = "EnemiesHealthList";
inline constexpr const char* kTypeKey = "EnemiesTypeList";

struct Problem {
    bool missing = false;  // the key is absent, or holds an empty list
    std::string reason;    // what is wrong with a stored table that is present
};

std::optional<std::vector<double>> ReadHealth(const KeyedStore& store, Problem* problem);
std::optional<std::vector<EnemyType>> ReadTypes(const KeyedStore& store, Problem* problem);

// Writes a table; a store failure is logged as "<what> Exception: <text>" and leaves the store as it
// was.
void WriteHealth(KeyedStore& store, const std::vector<double>& table, Log& log);
void WriteTypes(KeyedStore& store, const std::vector<EnemyType>& table, Log& log);

}  // namespace EnemyTableStore
}  // namespace bv
