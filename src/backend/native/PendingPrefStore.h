#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "backend/native/PrefSeal.h"
#include "platform/Stores.h"

namespace bv {

// The preference store as the game sees it during a frame: every value in memory (already opened),
// plus what changed since the last commit. Flush asks the owner to commit at once.
class PendingPrefStore final : public PrefStore {
  public:
    explicit PendingPrefStore(std::function<void()> flush) : flush_(std::move(flush)) {}

    bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    std::optional<PrefType> TypeOf(std::string_view key) const override;
    std::optional<std::int32_t> GetInt(std::string_view key) const override;
    std::optional<float> GetFloat(std::string_view key) const override;
    std::optional<std::string> GetString(std::string_view key) const override;
    void SetInt(std::string_view key, std::int32_t value) override { Put(key, value); }
    void SetFloat(std::string_view key, float value) override { Put(key, value); }
    void SetString(std::string_view key, std::string_view value) override { Put(key, std::string(value)); }
    void DeleteAll() override;
    void Flush() override { flush_(); }

    void Load(std::string key, PrefValue value) { values_[std::move(key)] = std::move(value); }
    bool HasChanges() const { return cleared_ || !changed_.empty(); }
    // True when every stored key must go before the changed ones are written.
    bool Cleared() const { return cleared_; }
    const std::set<std::string, std::less<>>& Changed() const { return changed_; }
    const std::map<std::string, PrefValue, std::less<>>& Values() const { return values_; }
    void MarkWritten() {
        changed_.clear();
        cleared_ = false;
    }

  private:
    void Put(std::string_view key, PrefValue value);
    const PrefValue* Find(std::string_view key) const;

    std::function<void()> flush_;
    std::map<std::string, PrefValue, std::less<>> values_;
    std::set<std::string, std::less<>> changed_;
    bool cleared_ = false;
};

}  // namespace bv
