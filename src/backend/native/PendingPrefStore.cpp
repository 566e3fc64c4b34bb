/*
 * Serves typed preferences from memory and tracks what the owner has to commit. The setters go
 * through Put, which marks the key as changed, and the getters through Find.
 */
#include "backend/native/PendingPrefStore.h"

namespace bv {

const PrefValue* PendingPrefStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::optional<PrefType> PendingPrefStore::TypeOf(std::string_view key) const {
    const PrefValue* v = Find(key);
    if (!v) return std::nullopt;
    // The cast relies on PrefType listing its types in the same order as the alternatives of
    // PrefValue.
    return static_cast<PrefType>(v->index());
}

std::optional<std::int32_t> PendingPrefStore::GetInt(std::string_view key) const {
    const PrefValue* v = Find(key);
    // A value of another type reads as missing; nothing is converted, so a stored float gives no
    // int.
    if (!v || !std::holds_alternative<std::int32_t>(*v)) return std::nullopt;
    return std::get<std::int32_t>(*v);
}

std::optional<float> PendingPrefStore::GetFloat(std::string_view key) const {
    const PrefValue* v = Find(key);
    if (!v || !std::holds_alternative<float>(*v)) return std::nullopt;
    return std::get<float>(*v);
}

std::optional<std::string> PendingPrefStore::GetString(std::string_view key) const {
    const PrefValue* v = Find(key);
    if (!v || !std::holds_alternative<std::string>(*v)) return std::nullopt;
    return std::get<std::string>(*v);
}

void PendingPrefStore::Put(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    changed_.emplace(key);
}

void PendingPrefStore::DeleteAll() {
    // Also takes the values that did not open: after this the store is truly empty on the disk too.
    values_.clear();
    // Earlier changes have no values left to write. Keys set after this are recorded anew and
    // written once the stored ones are gone.
    changed_.clear();
    cleared_ = true;
}

}  // namespace bv
