#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "backend/native/PendingKeyedStore.h"
#include "backend/native/PendingPrefStore.h"
#include "backend/native/PrefSeal.h"
#include "platform/Log.h"
#include "platform/Stores.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bv {

// Both stores of a profile in one SQLite file, save.db in the profile folder (WAL, synchronous
// NORMAL): the keyed store as JSON text, the preferences sealed one by one. Everything is read into
// memory when the profile opens, so getters never touch the disk; writes wait in memory until
// Commit writes them in one transaction, which is what keeps the two stores in step after a crash.
//
// Destroying the storage without a last Commit drops the writes made since the previous one: the
// game commits at the end of every frame, on Save, on pause and on quit, and a half-finished frame
// must never reach the disk.
class SqliteProfileStorage final : public ProfileStorage {
  public:
    static constexpr int kSchemaVersion = 1;

    // Creates the folder when it is missing. A save.db that is not a database, is damaged or whose
    // tables cannot be read is moved aside as save.db.corrupt-<UTC YYYYMMDDTHHMMSSZ> (with its -wal
    // and -shm files), an error line names both paths, and a fresh save starts. Returns null with
    // a message naming the path when the folder cannot be created or written, the file cannot be
    // opened for another reason (it is then left untouched), or it comes from a newer schema.
    // The password and salt are settings of the build; nothing here knows their values.
    static std::unique_ptr<SqliteProfileStorage> Open(const std::string& folder, const std::string& password,
                                                      const std::string& salt, Log& log, std::string* error);

    ~SqliteProfileStorage() override;
    SqliteProfileStorage(const SqliteProfileStorage&) = delete;
    SqliteProfileStorage& operator=(const SqliteProfileStorage&) = delete;

    KeyedStore& Keyed() override { return keyed_; }
    PrefStore& Prefs() override { return prefs_; }
    void Commit() override;

    const std::filesystem::path& DatabasePath() const { return dbPath_; }

  private:
    enum class AttachResult { Ok, Damaged, Failed };

    SqliteProfileStorage(std::filesystem::path dbPath, PrefSeal seal, Log& log);
    AttachResult Attach(std::string* reason);
    AttachResult PrepareSchema(std::string* reason);
    AttachResult LoadAll(std::string* reason);
    void Detach();
    bool WriteChanges(std::string* reason);

    std::filesystem::path dbPath_;
    PrefSeal seal_;
    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* putKeyed_ = nullptr;
    sqlite3_stmt* removeKeyed_ = nullptr;
    sqlite3_stmt* putPref_ = nullptr;
    sqlite3_stmt* removePref_ = nullptr;
    sqlite3_stmt* clearPrefs_ = nullptr;
    PendingKeyedStore keyed_;
    PendingPrefStore prefs_;
    bool lastCommitFailed_ = false;
};

}  // namespace bv
