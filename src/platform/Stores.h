#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

// The keyed save store: structured records as JSON text under fixed keys. Writes are visible to
// reads at once and become durable when the owner commits (end of frame, Save, pause, quit).
class KeyedStore {
public:
    virtual ~KeyedStore() = default;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    virtual void Set(std::string_view key, std::string json) = 0;
    virtual void Remove(std::string_view key) = 0;
};

enum class PrefType { Int = 0, Float = 1, String = 2 };

// The preference store: small typed values (32-bit integer, 32-bit float, string) under short keys,
// sealed one by one. A value of another type than asked for reads as absent.
class PrefStore {
public:
    virtual ~PrefStore() = default;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual std::optional<PrefType> TypeOf(std::string_view key) const = 0;
    virtual std::optional<std::int32_t> GetInt(std::string_view key) const = 0;
    virtual std::optional<float> GetFloat(std::string_view key) const = 0;
    virtual std::optional<std::string> GetString(std::string_view key) const = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteAll() = 0;
    // Makes every write so far durable now.
    virtual void Flush() = 0;
};

// Both stores of a profile, committed together so they never fall out of step.
class ProfileStorage {
public:
    virtual ~ProfileStorage() = default;
    virtual KeyedStore& Keyed() = 0;
    virtual PrefStore& Prefs() = 0;
    // Commits the writes of the frame in one transaction; does nothing when there are none.
    virtual void Commit() = 0;
    // Writes that a commit has not yet put on the disk (one failed, for want of room).
    virtual bool HasUnsavedChanges() const = 0;
};

}  // namespace bv
