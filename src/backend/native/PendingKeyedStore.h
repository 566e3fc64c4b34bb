#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/Stores.h"

namespace bv {

// The keyed save store as the game sees it during a frame: every value in memory, plus the keys
// changed since the last commit, so the owner writes only those.
class PendingKeyedStore final : public KeyedStore {
  public:
    bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    std::optional<std::string> Get(std::string_view key) const override;
    void Set(std::string_view key, std::string json) override;
    void Remove(std::string_view key) override;

    // A value read from the disk: known, but nothing to write back.
    void Load(std::string key, std::string json) { values_[std::move(key)] = std::move(json); }
    bool HasChanges() const { return !changed_.empty(); }
    // Changed keys; a key missing from Values() was removed.
    const std::set<std::string, std::less<>>& Changed() const { return changed_; }
    const std::map<std::string, std::string, std::less<>>& Values() const { return values_; }
    void MarkWritten() { changed_.clear(); }

  private:
    std::map<std::string, std::string, std::less<>> values_;
    std::set<std::string, std::less<>> changed_;
};

}  // namespace bv
