#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "backend/native/PendingKeyedStore.h"
#include "backend/native/PendingPrefStore.h"
#include "backend/native/PrefSeal.h"
#include "backend/native/SaveSalvage.h"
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
// A commit that fails (a full disk) loses nothing: the changes stay pending, reads still see them,
// and every later commit tries all of them again until one gets through. Destroying the storage
// without a last successful Commit drops the writes made since the previous one: the game commits
// at the end of every frame, on Save, on pause and on quit (where HasUnsavedChanges tells the host
// that the player's last changes did not reach the disk), and a half-finished frame must never
// reach the disk.
class SqliteProfileStorage final : public ProfileStorage {
  public:
    static constexpr int kSchemaVersion = 1;

    // Creates the folder when it is missing; a folder that cannot be written in (a full disk) gives
    // null with the system's reason, and leaves no probe file behind.
    //
    // A save.db that is not a database, is damaged or whose tables cannot be read is moved aside as
    // save.db.corrupt-<UTC YYYYMMDDTHHMMSSZ> (with its -wal and -shm files), unchanged. Every row of
    // both stores that can still be read is first copied into a new save.db (built whole as
    // save.db.salvage, then put in place), and one error line names both paths and tells, per
    // store, how many records were kept and which were lost. When even the readable part cannot be
    // written out, Open returns null and the damaged save stays where it is.
    //
    // Preferences that do not open: one of them (changed on the disk) is logged and reads as absent.
    // When more than half of them fail the password or salt is not the one they were sealed with
    // (settings.json from another machine, an edited salt): the save goes aside unchanged as
    // save.db.wrong-key-<UTC>, one error line names both paths and how to get it back, and a fresh
    // save begins, so the defaults are never sealed over the old values.
    //
    // Returns null with a message naming the path when the file cannot be opened for another reason
    // (it is then left untouched) or comes from a newer schema. The password and salt are settings
    // of the build; nothing here knows their values.
    static std::unique_ptr<SqliteProfileStorage> Open(const std::string& folder, const std::string& password,
                                                      const std::string& salt, Log& log, std::string* error);

    ~SqliteProfileStorage() override;
    SqliteProfileStorage(const SqliteProfileStorage&) = delete;
    SqliteProfileStorage& operator=(const SqliteProfileStorage&) = delete;

    KeyedStore& Keyed() override { return keyed_; }
    PrefStore& Prefs() override { return prefs_; }
    void Commit() override;

    const std::filesystem::path& DatabasePath() const { return dbPath_; }
    // Writes made that no commit has yet got onto the disk.
    bool HasUnsavedChanges() const override { return keyed_.HasChanges() || prefs_.HasChanges(); }
    // Why the last commit failed (with the system's cause where there is one); empty once one works.
    const std::string& SaveFailure() const { return saveFailure_; }

  private:
    enum class AttachResult { Ok, Damaged, WrongKey, Failed };

    // The rows a damaged save still gives, per store.
    struct Rescue {
        struct Kept {
            long long keyed = 0, prefs = 0;
        };
        SalvagedTable keyed, prefs;
        bool Empty() const { return keyed.rows.empty() && prefs.rows.empty(); }
    };

    SqliteProfileStorage(std::filesystem::path dbPath, PrefSeal seal, Log& log);
    AttachResult Attach(std::string* reason);
    AttachResult PrepareSchema(std::string* reason);
    AttachResult LoadAll(std::string* reason);
    void Detach();
    Rescue ReadWhatCanBeRead();
    // Builds the new save from what was read, then moves the damaged one aside; false with a message
    // when either cannot be done.
    static bool ReplaceDamaged(const std::filesystem::path& dbPath, const Rescue& rescue,
                               const std::string& damage, Log& log, std::string* error);
    static bool WriteRescue(const std::filesystem::path& target, const Rescue& rescue, Rescue::Kept* kept,
                            std::string* reason);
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
    std::string saveFailure_;
};

}  // namespace bv
