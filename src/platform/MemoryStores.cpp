/*
 * Lookups of the in-memory stores, which return a copy of the value or nullopt for an absent key.
 * The typed preference getters convert nothing: after SetInt, GetFloat on that key gives nullopt,
 * as if it were absent.
 */
#include "platform/MemoryStores.h"

namespace bv {

std::optional<std::string> MemoryKeyedStore::Get(std::string_view key) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::optional<PrefType> MemoryPrefStore::TypeOf(std::string_view key) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return std::nullopt;
    // Relies on PrefType's values matching the order of the variant's alternatives: 0 for int32, 1
    // for float, 2 for string. Reordering either one alone breaks this.
    return static_cast<PrefType>(it->second.index());
}

std::optional<std::int32_t> MemoryPrefStore::GetInt(std::string_view key) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end() || !std::holds_alternative<std::int32_t>(it->second)) return std::nullopt;
    return std::get<std::int32_t>(it->second);
}

std::optional<float> MemoryPrefStore::GetFloat(std::string_view key) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end() || !std::holds_alternative<float>(it->second)) return std::nullopt;
    return std::get<float>(it->second);
}

std::optional<std::string> MemoryPrefStore::GetString(std::string_view key) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
    return std::get<std::string>(it->second);
}

}  // namespace bv
