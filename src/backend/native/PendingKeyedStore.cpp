/*
 * Keeps the values in memory and records each changed key, so that the owner can write the changes
 * later and then call MarkWritten.
 */
#include "backend/native/PendingKeyedStore.h"

namespace bv {

std::optional<std::string> PendingKeyedStore::Get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void PendingKeyedStore::Set(std::string_view key, std::string json) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(json));
    else
        it->second = std::move(json);
    changed_.emplace(key);
}

void PendingKeyedStore::Remove(std::string_view key) {
    auto it = values_.find(key);
    // Removing an unknown key records no change, so it causes no write.
    if (it == values_.end()) return;
    values_.erase(it);
    changed_.emplace(key);
}

}  // namespace bv
