/*
 * Holds keyed JSON records and typed preferences in maps, so the contents last only as long as the
 * object. MemoryStorage owns one store of each kind and lends them out through the ProfileStorage
 * interface, while its public members let a test reach the same stores directly. Reads see a write
 * at once, with no Commit or Flush in between.
 */
#pragma once

#include <map>
#include <string>
#include <variant>

#include "platform/Stores.h"

namespace bv {

// In-memory stores for tests and for a profile that could not be opened. Commit counts calls so
// tests can see when the game asked for durability.
class MemoryKeyedStore final : public KeyedStore {
public:
    bool HasKey(std::string_view key) const override { return values_.count(std::string(key)) != 0; }
    std::optional<std::string> Get(std::string_view key) const override;
    // The text is stored as given, without being parsed, so malformed JSON is not noticed here.
    void Set(std::string_view key, std::string json) override { values_[std::string(key)] = std::move(json); }
    void Remove(std::string_view key) override { values_.erase(std::string(key)); }

private:
    std::map<std::string, std::string> values_;
};

class MemoryPrefStore final : public PrefStore {
public:
    bool HasKey(std::string_view key) const override { return values_.count(std::string(key)) != 0; }
    std::optional<PrefType> TypeOf(std::string_view key) const override;
    std::optional<std::int32_t> GetInt(std::string_view key) const override;
    std::optional<float> GetFloat(std::string_view key) const override;
    std::optional<std::string> GetString(std::string_view key) const override;
    void SetInt(std::string_view key, std::int32_t v) override { values_[std::string(key)] = v; }
    void SetFloat(std::string_view key, float v) override { values_[std::string(key)] = v; }
    // Copies the characters, since the view may not outlive the call.
    void SetString(std::string_view key, std::string_view v) override { values_[std::string(key)] = std::string(v); }
    void DeleteAll() override { values_.clear(); }
    void Flush() override { ++flushes; }
    int flushes = 0;

private:
    // A key has one value across all types, so SetFloat on a key that held an int replaces both
    // value and type.
    std::map<std::string, std::variant<std::int32_t, float, std::string>> values_;
};

class MemoryStorage final : public ProfileStorage {
public:
    KeyedStore& Keyed() override { return keyed; }
    PrefStore& Prefs() override { return prefs; }
    void Commit() override { ++commits; }
    // Commit leaves the flag alone, so it stays as the test set it.
    bool HasUnsavedChanges() const override { return unsaved; }
    MemoryKeyedStore keyed;
    MemoryPrefStore prefs;
    int commits = 0;
    bool unsaved = false;  // a test's stand-in for commits that fail
};

}  // namespace bv
