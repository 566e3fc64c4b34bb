#include "backend/native/SqliteProfileStorage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include "backend/native/SaveSalvage.h"

namespace bv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY, value TEXT);"
    "CREATE TABLE IF NOT EXISTS store(key TEXT PRIMARY KEY, value TEXT);"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER, value BLOB);"
    "INSERT OR IGNORE INTO meta(name, value) VALUES('schema_version', '1');"
    "COMMIT;";

// A damaged file is moved aside; any other failure (busy, read-only, disk full, out of memory) is
// not the file's fault, and moving the player's save away for it would lose progress for nothing.
bool IsDamage(int rc) {
    int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

const SaveTable kKeyedTable{"store", {{"key", SQLITE_TEXT}, {"value", SQLITE_TEXT}}};
const SaveTable kPrefsTable{"prefs",
                            {{"key", SQLITE_TEXT}, {"type", SQLITE_INTEGER}, {"value", SQLITE_BLOB}}};

// The system's own word for a failed write ("No space left on device") says more than SQLite's
// "disk I/O error"; it is only looked at for the codes that come from the system. SQLite keeps it
// for some failures only; `seen` is errno as the failed call left it, for the others.
std::string Describe(sqlite3* db, int rc, int seen = 0) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    text += " (code " + std::to_string(rc);
    int primary = rc & 0xFF;
    int cause = db && sqlite3_system_errno(db) ? sqlite3_system_errno(db) : seen;
    if (cause && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN))
        text += ", " + std::string(std::strerror(cause));
    return text + ")";
}

// Runs one statement to the end and collects the first column of its rows.
int Query(sqlite3* db, const char* sql, std::vector<std::string>* rows, std::string* reason) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (!rows) continue;
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            rows->emplace_back(text ? text : "");
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) *reason = std::string(sql) + ": " + Describe(db, rc);
    sqlite3_finalize(stmt);
    return rc;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

fs::path WithSuffix(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// Moves save.db and its -wal and -shm files aside as save.db<tag><UTC>, where they are kept to look
// at, or to put back, later.
std::optional<fs::path> MoveAside(const fs::path& db, const std::string& tag, std::string* error) {
    std::string base = tag + UtcStamp();
    fs::path aside = WithSuffix(db, base);
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = WithSuffix(db, base + "-" + std::to_string(n));
    fs::rename(db, aside, ec);
    if (ec) {
        *error = "Cannot move the save " + db.string() + " to " + aside.string() + ": " + ec.message();
        return std::nullopt;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = WithSuffix(db, suffix);
        if (!fs::exists(side, ec)) continue;
        fs::rename(side, WithSuffix(aside, suffix), ec);
        if (ec) {
            *error = "Cannot move " + side.string() + " aside: " + ec.message();
            return std::nullopt;
        }
    }
    return aside;
}

std::optional<std::string> PrepareFolder(const std::string& folder) {
    if (folder.empty()) return "No profile folder given";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "Cannot create the profile folder " + folder + ": " + ec.message();
    if (!fs::is_directory(folder, ec)) return "The profile folder " + folder + " is not a folder";
    // SQLite would only report "unable to open", which reads like a damaged file. A full disk still
    // lets the empty file be made, so a byte is written too; the probe goes whatever happened.
    fs::path probe = fs::path(folder) / ".write-check";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int cause = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::write(fd, "x", 1) != 1) cause = errno ? errno : ENOSPC;
        if (::close(fd) != 0 && !cause) cause = errno;
        ::unlink(probe.c_str());
    }
    if (cause)
        return "Cannot write in the profile folder " + folder + " (writing " + probe.string() +
               " failed: " + std::strerror(cause) + ")";
    return std::nullopt;
}

// Runs a cached statement once and readies it for the next use; on failure says why.
bool Step(sqlite3_stmt* stmt, std::string* why) {
    errno = 0;
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) *why = Describe(sqlite3_db_handle(stmt), rc, errno);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

}  // namespace

std::unique_ptr<SqliteProfileStorage> SqliteProfileStorage::Open(const std::string& folder,
                                                                 const std::string& password,
                                                                 const std::string& salt, Log& log,
                                                                 std::string* error) {
    std::string message;
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        return nullptr;
    };
    auto seal = PrefSeal::FromSecrets(password, salt);
    if (!seal) return fail("libsodium could not start; the profile in " + folder + " stays closed");
    if (auto problem = PrepareFolder(folder)) return fail(*problem);

    fs::path dbPath = fs::path(folder) / "save.db";
    fs::path salvagePath = WithSuffix(dbPath, ".salvage");
    std::error_code ec;
    // A salvage is built whole before the damaged save moves aside; one found without a save.db
    // was complete, and the game stopped between the two renames.
    if (!fs::exists(dbPath, ec) && fs::exists(salvagePath, ec) &&
        !fs::exists(WithSuffix(salvagePath, "-journal"), ec))
        fs::rename(salvagePath, dbPath, ec);
    auto fresh = [&] {
        return std::unique_ptr<SqliteProfileStorage>(new SqliteProfileStorage(dbPath, *seal, log));
    };
    std::unique_ptr<SqliteProfileStorage> storage = fresh();
    AttachResult result = storage->Attach(&message);
    if (result == AttachResult::Damaged) {
        Rescue rescue = storage->ReadWhatCanBeRead();
        storage.reset();
        if (!ReplaceDamaged(dbPath, rescue, message, log, error)) return nullptr;
        storage = fresh();
        result = storage->Attach(&message);
    }
    if (result == AttachResult::WrongKey) {
        storage.reset();
        std::string moveError;
        auto aside = MoveAside(dbPath, ".wrong-key-", &moveError);
        if (!aside) return fail(moveError);
        // Sealing the defaults over the old values would make them unrecoverable: they are kept whole.
        log.Error("The preferences in " + dbPath.string() +
                  " do not open with this profile's PREFS_PASSWORD and PREFS_SALT (" + message +
                  "): they were sealed with other ones, as when settings.json comes from another machine or "
                  "was edited. The save was moved unchanged to " +
                  aside->string() +
                  " and a fresh save begins; to get it back, put the old password and salt in settings.json "
                  "and move that file back to " +
                  dbPath.string());
        storage = fresh();
        result = storage->Attach(&message);
    }
    if (result != AttachResult::Ok) return fail("Cannot open the save " + dbPath.string() + ": " + message);
    return storage;
}

bool SqliteProfileStorage::ReplaceDamaged(const fs::path& dbPath, const Rescue& rescue,
                                          const std::string& damage, Log& log, std::string* error) {
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        return false;
    };
    fs::path salvagePath = WithSuffix(dbPath, ".salvage");
    Rescue::Kept kept;
    std::string why;
    if (!rescue.Empty() && !WriteRescue(salvagePath, rescue, &kept, &why)) {
        // Most likely the disk is full: the damaged save stays where it is for the next start.
        return fail("The save " + dbPath.string() + " is damaged (" + damage +
                    ") and what can still be read of it could not be copied out (" + why +
                    "); it is left as it is");
    }
    std::string moveError;
    auto aside = MoveAside(dbPath, ".corrupt-", &moveError);
    if (!aside) return fail(moveError);
    if (rescue.Empty()) {
        log.Error("The save " + dbPath.string() + " is damaged (" + damage + "); it was moved to " +
                  aside->string() + ", nothing in it could be read, and a fresh save begins");
        return true;
    }
    std::error_code ec;
    fs::rename(salvagePath, dbPath, ec);
    if (ec)
        return fail("Cannot put the rescued save " + salvagePath.string() + " in place of " +
                    dbPath.string() + ": " + ec.message());
    log.Error("The save " + dbPath.string() + " is damaged (" + damage + "); it was moved to " +
              aside->string() + " and what could still be read was copied into a fresh save: " +
              SalvageSummary("preferences", kept.prefs, rescue.prefs) + "; " +
              SalvageSummary("keyed records", kept.keyed, rescue.keyed));
    return true;
}

SqliteProfileStorage::Rescue SqliteProfileStorage::ReadWhatCanBeRead() {
    Rescue rescue;
    if (!db_) return rescue;
    // A newer game's tables may mean other things; its save is only moved aside.
    std::vector<std::string> rows;
    std::string ignored;
    if (Query(db_, "SELECT value FROM meta WHERE name = 'schema_version'", &rows, &ignored) == SQLITE_OK &&
        !rows.empty()) {
        int version = 0;
        auto [end, e] = std::from_chars(rows[0].data(), rows[0].data() + rows[0].size(), version);
        if (e == std::errc() && version > kSchemaVersion) return rescue;
    }
    rescue.keyed = SalvageTable(db_, kKeyedTable);
    rescue.prefs = SalvageTable(db_, kPrefsTable);
    return rescue;
}

bool SqliteProfileStorage::WriteRescue(const fs::path& target, const Rescue& rescue, Rescue::Kept* kept,
                                       std::string* reason) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(WithSuffix(target, suffix), ec);
    sqlite3* db = nullptr;
    errno = 0;
    int rc = sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto failed = [&](std::string what) {
        *reason = target.string() + ": " + what;
        if (db && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
        for (const char* suffix : {"", "-journal"}) fs::remove(WithSuffix(target, suffix), ec);
        return false;
    };
    if (rc != SQLITE_OK) return failed(Describe(db, rc, errno));
    sqlite3_extended_result_codes(db, 1);
    auto run = [&](const char* sql) {
        errno = 0;
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK;
    };
    // The default rollback journal with full syncs: the file is whole on the disk once closed.
    if (!run(kSchema) || !run("BEGIN IMMEDIATE")) return failed(Describe(db, rc, errno));
    std::string why;
    errno = 0;
    if (!CopySalvage(db, kKeyedTable, rescue.keyed, &why) ||
        !CopySalvage(db, kPrefsTable, rescue.prefs, &why))
        return failed(why + " (" + Describe(db, sqlite3_extended_errcode(db), errno) + ")");
    if (!run("COMMIT")) return failed(Describe(db, rc, errno));
    // What the log will say was kept is counted in the new file, not in what was read.
    for (auto [sql, count] : {std::pair{"SELECT count(*) FROM store", &kept->keyed},
                              std::pair{"SELECT count(*) FROM prefs", &kept->prefs}}) {
        std::vector<std::string> rows;
        if (Query(db, sql, &rows, &why) != SQLITE_OK || rows.size() != 1) return failed(why);
        *count = std::stoll(rows[0]);
    }
    if ((rc = sqlite3_close(db)) != SQLITE_OK) {
        db = nullptr;
        return failed(sqlite3_errstr(rc));
    }
    return true;
}

SqliteProfileStorage::SqliteProfileStorage(fs::path dbPath, PrefSeal seal, Log& log)
    : dbPath_(std::move(dbPath)), seal_(seal), log_(log), prefs_([this] { Commit(); }) {}

SqliteProfileStorage::~SqliteProfileStorage() {
    Detach();
}

void SqliteProfileStorage::Detach() {
    for (sqlite3_stmt** stmt : {&putKeyed_, &removeKeyed_, &putPref_, &removePref_, &clearPrefs_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqliteProfileStorage::AttachResult SqliteProfileStorage::Attach(std::string* reason) {
    int rc = sqlite3_open_v2(dbPath_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        *reason = Describe(db_, rc);
        return IsDamage(rc) ? AttachResult::Damaged : AttachResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 250);
    // Until the file proves sound, closing must neither checkpoint into it nor delete its -wal:
    // a damaged save is moved aside whole.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The first statement reads the file header: a file that is no database fails here.
    std::vector<std::string> rows;
    rc = Query(db_, "PRAGMA journal_mode=WAL", &rows, reason);
    if (rc != SQLITE_OK) return IsDamage(rc) ? AttachResult::Damaged : AttachResult::Failed;
    if (rows.empty() || rows[0] != "wal")
        log_.Warning("The save " + dbPath_.string() + " could not switch to WAL mode; saving is slower");
    rc = Query(db_, "PRAGMA synchronous=NORMAL", nullptr, reason);
    if (rc != SQLITE_OK) return IsDamage(rc) ? AttachResult::Damaged : AttachResult::Failed;
    rows.clear();
    rc = Query(db_, "PRAGMA quick_check", &rows, reason);
    if (rc != SQLITE_OK) return IsDamage(rc) ? AttachResult::Damaged : AttachResult::Failed;
    if (rows.empty() || rows[0] != "ok") {
        *reason = "quick_check: " + (rows.empty() ? std::string("no answer") : rows[0]);
        return AttachResult::Damaged;
    }
    AttachResult schema = PrepareSchema(reason);
    if (schema != AttachResult::Ok) return schema;
    AttachResult loaded = LoadAll(reason);
    if (loaded == AttachResult::Ok) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return loaded;
}

SqliteProfileStorage::AttachResult SqliteProfileStorage::PrepareSchema(std::string* reason) {
    // Past this point the file is a sound database, so a plain error means tables of another shape:
    // the save cannot be read, which counts as damage.
    auto classify = [](int rc) {
        return IsDamage(rc) || (rc & 0xFF) == SQLITE_ERROR ? AttachResult::Damaged : AttachResult::Failed;
    };
    char* message = nullptr;
    int rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        *reason = "creating the tables: " + Describe(db_, rc);
        sqlite3_free(message);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return classify(rc);
    }
    std::vector<std::string> rows;
    rc = Query(db_, "SELECT value FROM meta WHERE name = 'schema_version'", &rows, reason);
    if (rc != SQLITE_OK) return classify(rc);
    int version = 0;
    const std::string text = rows.empty() ? std::string() : rows[0];
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), version);
    if (ec != std::errc() || end != text.data() + text.size() || version < 1) {
        *reason = "unreadable schema version \"" + text + "\"";
        return AttachResult::Damaged;
    }
    if (version > kSchemaVersion) {
        // A newer game wrote it: leave it alone rather than guess at its tables.
        *reason = "it was written by a newer version of the game (schema version " + text + ")";
        return AttachResult::Failed;
    }
    // Migrations from older schema versions go here once there are any.

    struct Prepared {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    for (const Prepared& p :
         {Prepared{&putKeyed_, "INSERT OR REPLACE INTO store(key, value) VALUES(?1, ?2)"},
          Prepared{&removeKeyed_, "DELETE FROM store WHERE key = ?1"},
          Prepared{&putPref_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"},
          Prepared{&removePref_, "DELETE FROM prefs WHERE key = ?1"},
          Prepared{&clearPrefs_, "DELETE FROM prefs"}}) {
        rc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.stmt, nullptr);
        if (rc != SQLITE_OK) {
            *reason = std::string(p.sql) + ": " + Describe(db_, rc);
            return classify(rc);
        }
    }
    return AttachResult::Ok;
}

SqliteProfileStorage::AttachResult SqliteProfileStorage::LoadAll(std::string* reason) {
    auto classify = [](int rc) {
        return IsDamage(rc) || (rc & 0xFF) == SQLITE_ERROR ? AttachResult::Damaged : AttachResult::Failed;
    };
    auto text = [](sqlite3_stmt* stmt, int column) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
    };

    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM store", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) keyed_.Load(text(stmt, 0), text(stmt, 1));
    if (rc != SQLITE_DONE) *reason = "reading the keyed store: " + Describe(db_, rc);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return classify(rc);

    std::vector<std::string> unopened;
    long long total = 0;
    auto loadPref = [&](sqlite3_stmt* row) {
        std::string key = text(row, 0);
        sqlite3_int64 type = sqlite3_column_int64(row, 1);
        auto* blob = static_cast<const char*>(sqlite3_column_blob(row, 2));
        std::string_view sealed(blob ? blob : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
        std::optional<PrefValue> value;
        if (type >= 0 && type <= 2) value = seal_.Open(key, static_cast<PrefType>(type), sealed);
        ++total;
        if (value)
            prefs_.Load(std::move(key), std::move(*value));
        else
            unopened.push_back(std::move(key));
    };
    stmt = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) loadPref(stmt);
    if (rc != SQLITE_DONE) *reason = "reading the preferences: " + Describe(db_, rc);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return classify(rc);
    // One value that does not open was changed; most of them not opening means the key is not the
    // one they were sealed with, and the values themselves are sound.
    if (!unopened.empty() && 2 * static_cast<long long>(unopened.size()) > total) {
        *reason = std::to_string(unopened.size()) + " of " + std::to_string(total) + " do not open";
        return AttachResult::WrongKey;
    }
    for (const std::string& key : unopened)
        // Left in the file: with the right password and salt back in the settings it opens again.
        log_.Error("The preference \"" + key + "\" in " + dbPath_.string() +
                   " does not open (changed, or sealed with another password or salt); it reads as absent");
    return AttachResult::Ok;
}

bool SqliteProfileStorage::WriteChanges(std::string* reason) {
    std::string why;
    auto failed = [&](const char* what) {
        int seen = errno;
        *reason = std::string(what) + ": " + (why.empty() ? Describe(db_, sqlite3_errcode(db_), seen) : why);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    errno = 0;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("begin");

    const auto& keyedValues = keyed_.Values();
    for (const std::string& key : keyed_.Changed()) {
        auto it = keyedValues.find(key);
        sqlite3_stmt* stmt = it == keyedValues.end() ? removeKeyed_ : putKeyed_;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != keyedValues.end())
            sqlite3_bind_text(stmt, 2, it->second.data(), static_cast<int>(it->second.size()), SQLITE_STATIC);
        if (!Step(stmt, &why)) return failed("writing the keyed store");
    }

    if (prefs_.Cleared() && !Step(clearPrefs_, &why)) return failed("clearing the preferences");
    const auto& prefValues = prefs_.Values();
    for (const std::string& key : prefs_.Changed()) {
        auto it = prefValues.find(key);
        if (it == prefValues.end()) {
            sqlite3_bind_text(removePref_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (!Step(removePref_, &why)) return failed("removing a preference");
            continue;
        }
        std::string sealed = seal_.Seal(key, it->second);
        sqlite3_bind_text(putPref_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(putPref_, 2, static_cast<int>(it->second.index()));
        sqlite3_bind_blob(putPref_, 3, sealed.data(), static_cast<int>(sealed.size()), SQLITE_STATIC);
        if (!Step(putPref_, &why)) return failed("writing the preferences");
    }

    errno = 0;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("commit");
    return true;
}

void SqliteProfileStorage::Commit() {
    if (!db_ || !HasUnsavedChanges()) return;
    std::string reason;
    if (WriteChanges(&reason)) {
        keyed_.MarkWritten();
        prefs_.MarkWritten();
        if (!saveFailure_.empty()) log_.Info("Saving to " + dbPath_.string() + " works again");
        saveFailure_.clear();
        return;
    }
    // The changes stay in memory and go with the next commit; one line per run of failures keeps a
    // full disk from filling the log sixty times a second.
    if (saveFailure_.empty())
        log_.Error("Saving to " + dbPath_.string() + " failed: " + reason +
                   "; the changes are kept and tried again");
    saveFailure_ = reason;
}

}  // namespace bv
